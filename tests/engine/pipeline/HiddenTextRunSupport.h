#pragma once

// A batch run test with the application's hidden-text codec installed behind the engine's hook,
// and the hook's previous functions put back afterwards.

#include "BatchRunSupport.h"

#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"

namespace qz::test {

class HiddenTextBatchRunTest : public BatchRunTest
{
protected:
    void SetUp() override
    {
        BatchRunTest::SetUp();
        m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    }
    void TearDown() override
    {
        qz::setHiddenTextCodec(m_saved);
        BatchRunTest::TearDown();
    }

    qz::HiddenTextCodecFunctions m_saved;
};

} // namespace qz::test
