/*
 * Builds a complete ICC display profile in memory, byte by byte and in big-endian order. The
 * writer appends, except where a 32-bit value is patched into a place already written. So the
 * header goes first with a size of zero, then a tag table with empty offsets and sizes, then the
 * tag data, whose positions are entered in the table once they are known. The total size is
 * patched in last.
 */
#include "app/colourprofiles/LinearRGBProfile.h"

#include <QtEndian>

#include <array>
#include <cmath>

namespace qz::shell {

namespace {

class IccWriter
{
public:
    void u8(quint8 value) { m_data.append(char(value)); }
    void u16(quint16 value)
    {
        u8(quint8(value >> 8));
        u8(quint8(value));
    }
    void u32(quint32 value)
    {
        u16(quint16(value >> 16));
        u16(quint16(value));
    }
    void signature(const char (&code)[5]) { m_data.append(code, 4); }
    // Signed 15.16 fixed point.
    void s15Fixed16(double value) { u32(quint32(qint32(std::lround(value * 65536.0)))); }
    void zeros(int count) { m_data.append(count, '\0'); }
    void alignTo4()
    {
        while (m_data.size() % 4 != 0)
            u8(0);
    }
    // Overwrites four bytes and never grows the data, so offset + 4 must not exceed size().
    void putU32At(qsizetype offset, quint32 value) { qToBigEndian(value, m_data.data() + offset); }
    qsizetype size() const { return m_data.size(); }
    QByteArray data() const { return m_data; }

private:
    QByteArray m_data;
};

constexpr char kDescription[] = "Linear RGB Profile";
// Our own rights notice; with it the profile is 544 bytes long.
constexpr char kRightsNotice[] = "Copyright Corvanta Works, 2026.";
// The text tag then takes 8 + 32 = 40 bytes and ends the profile at 504 + 40 = 544.
static_assert(sizeof(kRightsNotice) - 1 == 31);

} // namespace

QByteArray linearRGBProfileData()
{
    IccWriter icc;
    // Header.
    icc.u32(0);   // size, set at the end
    icc.signature("appl");
    icc.u32(0x02200000);   // version 2.2.0
    icc.signature("mntr");
    icc.signature("RGB ");
    icc.signature("XYZ ");
    for (const quint16 part : {2002, 5, 13, 12, 0, 0})
        icc.u16(part);
    icc.signature("acsp");
    icc.signature("appl");   // platform
    icc.u32(0);              // flags
    icc.signature("appl");   // device manufacturer
    icc.u32(0);              // device model
    icc.zeros(8);            // device attributes
    icc.u32(0);              // rendering intent: perceptual
    // The D50 white point; 0.9642 is stored as 63190 (0x0000F6D6).
    icc.s15Fixed16(0.9642);
    icc.s15Fixed16(1.0);
    icc.s15Fixed16(0.8249);
    icc.signature("appl");   // creator
    // 84 bytes are written by now, so 44 zeros fill the header; the tag table has to start at 128.
    icc.zeros(128 - icc.size());

    // Tag table; offsets and sizes are filled in as the data is written.
    struct Tag {
        const char *signature;
        qsizetype entry;
    };
    std::array<Tag, 10> tags{{{"rXYZ", 0}, {"gXYZ", 0}, {"bXYZ", 0}, {"wtpt", 0}, {"chad", 0},
                              {"rTRC", 0}, {"gTRC", 0}, {"bTRC", 0}, {"desc", 0}, {"cprt", 0}}};
    icc.u32(quint32(tags.size()));
    for (Tag &tag : tags) {
        tag.entry = icc.size();
        // Reading the four characters as a big-endian number and writing it the same way keeps
        // their order on either kind of machine.
        icc.u32(qFromBigEndian<quint32>(tag.signature));
        icc.u32(0);
        icc.u32(0);
    }
    // Enters a tag's offset and size in its table entry. The size is taken before padding: the
    // description is 109 bytes long, though the next tag starts 112 bytes after it.
    const auto place = [&icc](Tag &tag, qsizetype start) {
        icc.putU32At(tag.entry + 4, quint32(start));
        icc.putU32At(tag.entry + 8, quint32(icc.size() - start));
        icc.alignTo4();
    };
    const auto xyz = [&icc, &place](Tag &tag, double x, double y, double z) {
        const qsizetype start = icc.size();
        icc.signature("XYZ ");
        icc.u32(0);
        icc.s15Fixed16(x);
        icc.s15Fixed16(y);
        icc.s15Fixed16(z);
        place(tag, start);
    };
    xyz(tags[0], 0.45427, 0.24263, 0.01482);
    xyz(tags[1], 0.35332, 0.67441, 0.09042);
    xyz(tags[2], 0.15662, 0.08336, 0.71953);
    xyz(tags[3], 0.95047, 1.0, 1.0891);

    qsizetype start = icc.size();
    icc.signature("sf32");
    icc.u32(0);
    for (const double value : {1.04788, 0.02292, -0.0502, 0.02957, 0.99049, -0.01706, -0.00923, 0.01508, 0.75165})
        icc.s15Fixed16(value);
    place(tags[4], start);

    // One curve of gamma 1.0 (u8Fixed8 0x0100) that the three channel tags share.
    start = icc.size();
    icc.signature("curv");
    icc.u32(0);
    icc.u32(1);
    icc.u16(0x0100);
    const qsizetype curveSize = icc.size() - start;
    // place() would fill one entry only, so the three are written here with the same offset, 376,
    // and the unpadded size of 14 bytes.
    for (int channel = 5; channel < 8; ++channel) {
        icc.putU32At(tags[size_t(channel)].entry + 4, quint32(start));
        icc.putU32At(tags[size_t(channel)].entry + 8, quint32(curveSize));
    }
    icc.alignTo4();

    // Description: ASCII with its terminating zero, no Unicode and no ScriptCode text.
    start = icc.size();
    icc.signature("desc");
    icc.u32(0);
    icc.u32(sizeof(kDescription));
    // The loop runs over the whole array, so the terminating zero that sizeof counts (18 + 1 = 19)
    // is written too.
    for (const char c : kDescription)
        icc.u8(quint8(c));
    icc.u32(0);   // Unicode language
    icc.u32(0);   // Unicode count
    icc.u16(0);   // ScriptCode code
    icc.u8(0);    // ScriptCode count
    icc.zeros(67);
    place(tags[8], start);

    start = icc.size();
    icc.signature("text");
    icc.u32(0);
    for (const char c : kRightsNotice)
        icc.u8(quint8(c));
    place(tags[9], start);

    icc.putU32At(0, quint32(icc.size()));
    return icc.data();
}

} // namespace qz::shell
