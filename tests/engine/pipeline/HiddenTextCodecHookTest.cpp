// The engine reaches the hidden-text codec only through the hook the application installs.

#include "engine/pipeline/HiddenTextCodecHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace qz;

namespace {

int fakeEmbed(const char *passPhrase, const char *text, const char *, const char *, int strength)
{
    return std::strcmp(passPhrase, "pass") == 0 && std::strcmp(text, "text") == 0 && strength == 50 ? 0 : 3;
}

char *fakeRecover(const char *, const char *path)
{
    char *text = static_cast<char *>(std::malloc(std::strlen(path) + 1));
    std::strcpy(text, path);
    return text;
}

int fakeAnalyze(const char *)
{
    return 42;
}

// Puts the codec that was installed before the test back.
class HiddenTextCodecHook : public ::testing::Test
{
protected:
    void TearDown() override { qz::setHiddenTextCodec(m_saved); }
    qz::HiddenTextCodecFunctions m_saved = qz::setHiddenTextCodec({});
};

TEST_F(HiddenTextCodecHook, AnswersNotAvailableUntilInstalled)
{
    EXPECT_FALSE(qz::hiddenTextCodecInstalled());
    EXPECT_EQ(qz::hiddenTextEmbed("pass", "text", QStringLiteral("/in.jpg"), QStringLiteral("/out.jpg"), 50),
              qz::kHiddenTextUnavailable);
    EXPECT_EQ(qz::hiddenTextRecover("pass", QStringLiteral("/in.jpg")), std::nullopt);
    EXPECT_EQ(qz::hiddenTextCapacity(QStringLiteral("/in.jpg")), -1);
}

TEST_F(HiddenTextCodecHook, CallsTheInstalledCodec)
{
    qz::setHiddenTextCodec({&fakeEmbed, &fakeRecover, &fakeAnalyze});
    EXPECT_TRUE(qz::hiddenTextCodecInstalled());
    EXPECT_EQ(qz::hiddenTextEmbed("pass", "text", QStringLiteral("/in.jpg"), QStringLiteral("/out.jpg"), 50), 0);
    EXPECT_EQ(qz::hiddenTextEmbed("pass", "other", QStringLiteral("/in.jpg"), QStringLiteral("/out.jpg"), 50), 3);
    // The path reaches the codec in the file system's encoding; the answer is freed by the hook.
    EXPECT_EQ(qz::hiddenTextRecover("pass", QStringLiteral("/f\u00e9.jpg")), QByteArray("/f\xC3\xA9.jpg"));
    EXPECT_EQ(qz::hiddenTextCapacity(QStringLiteral("/in.jpg")), 42);
}

} // namespace
