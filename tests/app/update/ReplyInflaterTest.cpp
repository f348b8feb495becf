// The inflater of encoded reply bodies: a body is whole only when its stream reaches its own end,
// wherever it is cut; what follows that end, damage, an encoding not asked for and a body past the
// cap are failures of their own kinds.

#include "app/update/ReplyInflater.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qz;
using namespace qz::test;
using qz::shell::InflatedBody;
using Status = InflatedBody::Status;

namespace {

// About 150 KB of listing-like text that does not compress to nothing.
const QByteArray &payload()
{
    static const QByteArray text = []() -> QByteArray {
        QByteArray out = "{\"contents\":[";
        for (int i = 0; i < 6000; ++i)
            out += "{\"path\":\"/Apps/Quazel/" + QByteArray::number(i * 7919 % 10007) + ".qzk4\",\"bytes\":"
                   + QByteArray::number(i * 31) + "},";
        return out + "{}]}";
    }();
    return text;
}

QByteArray zlibBytes(const QByteArray &data)
{
    return qCompress(data, 9).mid(4);   // qCompress puts the length before the zlib stream
}

QByteArray rawDeflate(const QByteArray &data)
{
    const QByteArray zlib = zlibBytes(data);
    return zlib.mid(2, zlib.size() - 6);   // without the zlib header and the Adler-32 trailer
}

struct InflateCase : NamedCase
{
    const char *encoding;
    std::function<QByteArray()> body;
    Status status;
    std::function<QByteArray()> data;   // the whole body's bytes
    const char *says = "";              // a part of the detail of a failure
    qint64 cap = qint64(64) << 20;
};

const InflateCase kCases[] = {
    {{"GzipWhole"}, "gzip", [] { return gzipBytes(payload()); }, Status::Whole, payload},
    {{"GzipNamedInCapitals"}, " X-GZIP ", [] { return gzipBytes(payload()); }, Status::Whole, payload},
    {{"GzipCutInTheMiddle"}, "gzip", [] { return gzipBytes(payload()).chopped(gzipBytes(payload()).size() / 2); },
     Status::CutShort, {}, "its gzip stream stops before its end"},
    // Every byte of the data is there; the check value and the length of the trailer are not.
    {{"GzipCutInItsTrailer"}, "gzip", [] { return gzipBytes(payload()).chopped(4); }, Status::CutShort, {},
     "stops before its end"},
    {{"GzipCutAfterItsFirstByte"}, "gzip", [] { return gzipBytes(payload()).left(1); }, Status::CutShort, {},
     "stops before its end"},
    {{"TwoGzipMembers"}, "gzip", [] { return QByteArray(gzipBytes("first ") + gzipBytes("second")); }, Status::Whole,
     [] { return QByteArray("first second"); }},
    {{"GzipWithBytesAfterItsEnd"}, "gzip", [] { return QByteArray(gzipBytes(payload()) + "junk"); }, Status::Damaged, {},
     "4 bytes follow the end of its gzip stream"},
    {{"GzipDamaged"}, "gzip",
     [] {
         QByteArray bytes = gzipBytes(payload());
         for (qsizetype i = 10; i < bytes.size() - 8; ++i)
             bytes[i] = char(0xff);
         return bytes;
     },
     Status::Damaged, {}, "its gzip stream is damaged"},
    {{"GzipOneBytePastTheCap"}, "gzip", [] { return gzipBytes(payload()); }, Status::PastCap, {},
     "inflates to more than", payload().size() - 1},
    {{"GzipExactlyAtTheCap"}, "gzip", [] { return gzipBytes(payload()); }, Status::Whole, payload, "",
     payload().size()},
    {{"MarkedGzipButPlain"}, "gzip", [] { return QByteArray("{\"status\":203}"); }, Status::Whole,
     [] { return QByteArray("{\"status\":203}"); }},
    {{"EmptyGzipBody"}, "gzip", [] { return QByteArray(); }, Status::Whole, [] { return QByteArray(); }},
    {{"DeflateWithItsZlibWrapper"}, "deflate", [] { return zlibBytes(payload()); }, Status::Whole, payload},
    {{"BareDeflate"}, "deflate", [] { return rawDeflate(payload()); }, Status::Whole, payload},
    {{"DeflateCutShort"}, "deflate", [] { return zlibBytes(payload()).chopped(100); }, Status::CutShort, {},
     "its deflate stream stops before its end"},
    {{"Identity"}, "identity", [] { return QByteArray("as it is"); }, Status::Whole, [] { return QByteArray("as it is"); }},
    {{"EncodingNotAskedFor"}, "br", [] { return QByteArray("\x0b\x02\x80", 3); }, Status::Unsupported, {},
     "the encoding \"br\" was not asked for"},
};

class ReplyInflater : public ::testing::TestWithParam<InflateCase>
{
};

} // namespace

TEST_P(ReplyInflater, AnswersTheWholeBodyOrWhyNot)
{
    const InflateCase &c = GetParam();
    const InflatedBody inflated = shell::inflateBody(c.body(), c.encoding, c.cap);
    EXPECT_EQ(inflated.status, c.status) << inflated.detail.toStdString();
    if (c.status == Status::Whole) {
        EXPECT_EQ(inflated.data, c.data());
        EXPECT_TRUE(inflated.detail.isEmpty());
    } else {
        // Nothing of a body that is not whole is handed on.
        EXPECT_TRUE(inflated.data.isEmpty());
        EXPECT_TRUE(inflated.detail.contains(QString::fromUtf8(c.says))) << inflated.detail.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, ReplyInflater, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });
