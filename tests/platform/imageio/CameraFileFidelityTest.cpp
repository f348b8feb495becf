// Real camera and editor files (tests/data/camera-metadata) decoded and written back as JPEG with
// their own properties: ExifTool must list every tag of the input in the output with the same
// value, maker notes included, except the tags that describe the new file or the segments dropped
// on purpose, and must find no problem in the output it did not find in the input. The same holds
// after a keyword is added, where only the IPTC keywords, their XMP copy and the IPTC digest differ.

#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QMultiMap>
#include <QRegularExpression>

using namespace qz;
using namespace qz::test;

namespace {

struct CameraFile : NamedCase {
    const char *file;
};

const CameraFile kFiles[] = {
    {"AFCP", "AFCP.jpg"}, {"Apple", "Apple.jpg"}, {"Canon", "Canon.jpg"}, {"Canon1DmkIII", "Canon1DmkIII.jpg"},
    {"Casio", "Casio.jpg"}, {"Casio2", "Casio2.jpg"}, {"CasioQVCI", "CasioQVCI.jpg"},
    {"EmptyLangAlt", "EmptyLangAlt.jpg"}, {"ExifTool", "ExifTool.jpg"},
    {"ExtendedXMP", "ExtendedXMP.jpg"}, {"FLIR", "FLIR.jpg"}, {"FotoStation", "FotoStation.jpg"},
    {"FujiFilm", "FujiFilm.jpg"}, {"GE", "GE.jpg"}, {"GPS", "GPS.jpg"}, {"GoPro", "GoPro.jpg"},
    {"Google", "Google.jpg"}, {"IPTC", "IPTC.jpg"}, {"InfiRay", "InfiRay.jpg"}, {"JVC", "JVC.jpg"},
    {"JVC2", "JVC2.jpg"}, {"Kodak", "Kodak.jpg"}, {"MWG", "MWG.jpg"}, {"Minolta", "Minolta.jpg"},
    {"Motorola", "Motorola.jpg"}, {"Nikon", "Nikon.jpg"}, {"NikonD2Hs", "NikonD2Hs.jpg"},
    {"NikonD70", "NikonD70.jpg"}, {"Olympus", "Olympus.jpg"}, {"Olympus2", "Olympus2.jpg"},
    {"OlympusE1", "OlympusE1.jpg"}, {"Panasonic", "Panasonic.jpg"}, {"Pentax", "Pentax.jpg"},
    {"PhotoMechanic", "PhotoMechanic.jpg"}, {"Ricoh", "Ricoh.jpg"}, {"Ricoh2", "Ricoh2.jpg"},
    {"Sanyo", "Sanyo.jpg"}, {"Sigma", "Sigma.jpg"}, {"Sony", "Sony.jpg"}, {"Unknown", "Unknown.jpg"},
    {"Writer", "Writer.jpg"}, {"XMP", "XMP.jpg"}, {"ExifToolTiff", "ExifTool.tif"}, {"GeoTiff", "GeoTiff.tif"},
};

using TagList = QMultiMap<QString, QString>;   // "Group:Tag" to value

// ExifTool's view of files (one process for all), with the problems it finds in each
// ("ExifTool:Warning").
QList<TagList> tagsOf(const QStringList &paths)
{
    const QByteArray text = exiftool(QStringList{QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-s"),
                                                 QStringLiteral("-all"), QStringLiteral("-validate"),
                                                 QStringLiteral("-warning")}
                                     + paths);
    static const QRegularExpression line(QStringLiteral("^\\[([^\\]]+)\\]\\s+(\\S+)\\s*: ?(.*)$"));
    QList<TagList> files;
    for (const QByteArray &raw : text.split('\n')) {
        if (raw.startsWith("========") || (files.isEmpty() && paths.size() == 1))
            files.append(TagList());
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
        if (m.hasMatch() && !files.isEmpty())
            files.last().insert(m.captured(1) + QLatin1Char(':') + m.captured(2), m.captured(3));
    }
    while (files.size() < paths.size())
        files.append(TagList());
    return files;
}

// What describes the new file rather than the photograph, and what is dropped on purpose.
bool mustChange(const QString &key)
{
    static const QStringList groups{
        // The file itself and what ExifTool derives from its size.
        QStringLiteral("ExifTool"), QStringLiteral("System"), QStringLiteral("File"),
        // The JFIF header the encoder writes and the EXIF thumbnail of the old picture.
        QStringLiteral("JFIF"), QStringLiteral("IFD1"),
        // Segments dropped on purpose (the table in platform/imageio/JpegSegments.cpp).
        QStringLiteral("JFXX"), QStringLiteral("AVI1"), QStringLiteral("FlashPix"), QStringLiteral("MPF0"),
        QStringLiteral("MPImage1"), QStringLiteral("MPImage2"), QStringLiteral("SPIFF"), QStringLiteral("JPEG-HDR"),
        QStringLiteral("JUMBF"), QStringLiteral("JSON"), QStringLiteral("Adobe"), QStringLiteral("GraphConv"),
        // The HEIF container, which a JPEG does not have.
        QStringLiteral("QuickTime"), QStringLiteral("Meta"),
    };
    static const QStringList tags{
        // The new size.
        QStringLiteral("ExifIFD:ExifImageWidth"), QStringLiteral("ExifIFD:ExifImageHeight"),
        QStringLiteral("Composite:ImageSize"), QStringLiteral("Composite:Megapixels"),
        QStringLiteral("Composite:ThumbnailImage"), QStringLiteral("Composite:PreviewImage"),
        // What ExifTool derives from the focal plane resolution and the pixel width.
        QStringLiteral("Composite:ScaleFactor35efl"), QStringLiteral("Composite:FocalLength35efl"),
        QStringLiteral("Composite:FOV"), QStringLiteral("Composite:CircleOfConfusion"),
        QStringLiteral("Composite:HyperfocalDistance"),
        // The toolkit that wrote a changed XMP packet.
        QStringLiteral("XMP-x:XMPToolkit"),
        // Thumbnails of the old picture among the Photoshop resources.
        QStringLiteral("Photoshop:PhotoshopThumbnail"),
        // How a TIFF stored its pixels.
        QStringLiteral("IFD0:SubfileType"), QStringLiteral("IFD0:ImageWidth"), QStringLiteral("IFD0:ImageHeight"),
        QStringLiteral("IFD0:BitsPerSample"), QStringLiteral("IFD0:Compression"),
        QStringLiteral("IFD0:PhotometricInterpretation"), QStringLiteral("IFD0:StripOffsets"),
        QStringLiteral("IFD0:SamplesPerPixel"), QStringLiteral("IFD0:RowsPerStrip"),
        QStringLiteral("IFD0:StripByteCounts"), QStringLiteral("IFD0:PlanarConfiguration"),
        QStringLiteral("IFD0:Predictor"), QStringLiteral("IFD0:ColorMap"), QStringLiteral("IFD0:YCbCrCoefficients"),
    };
    return groups.contains(key.section(QLatin1Char(':'), 0, 0)) || tags.contains(key);
}

// Input tags the output lacks or shows with another value, one per line.
QStringList differences(const TagList &before, const TagList &after, const QStringList &allowed)
{
    QStringList found;
    for (const QString &key : before.uniqueKeys()) {
        if (mustChange(key) || allowed.contains(key))
            continue;
        QStringList left = after.values(key);
        for (const QString &value : before.values(key)) {
            if (left.removeOne(value))
                continue;
            found.append(after.contains(key)
                             ? QStringLiteral("%1: \"%2\" became \"%3\"").arg(key, value, after.values(key).join(QStringLiteral("\", \"")))
                             : QStringLiteral("%1: \"%2\" lost").arg(key, value));
        }
    }
    return found;
}

QStringList newWarnings(const TagList &before, const TagList &after)
{
    QStringList found;
    for (const QString &warning : after.values(QStringLiteral("ExifTool:Warning"))) {
        if (!before.values(QStringLiteral("ExifTool:Warning")).contains(warning))
            found.append(warning);
    }
    return found;
}

class CameraFileFidelity : public ::testing::TestWithParam<CameraFile>
{
protected:
    // Decodes the corpus file and writes it as JPEG with its properties (changed by `edit`).
    QString writeCopy(const QString &name, const std::function<void(QVariantMap &)> &edit = {})
    {
        const auto source = ImageSource::createWithFile(input());
        EXPECT_TRUE(source);
        if (!source)
            return QString();
        QVariantMap properties = source->propertiesAtIndex(0);
        const QImage image = source->createImageAtIndex(0);
        EXPECT_FALSE(image.isNull()) << qPrintable(source->errorString());
        if (image.isNull())
            return QString();
        if (edit)
            edit(properties);
        const QString copy = tempPath(QStringLiteral("%1-%2.jpg").arg(QString::fromLatin1(GetParam().name), name));
        auto destination = ImageDestination::createWithFile(copy, kUTTypeJPEG);
        destination->addImage(image, properties);
        EXPECT_TRUE(destination->finalize()) << qPrintable(destination->errorString());
        return copy;
    }

    QString input() const
    {
        return dataPath(QStringLiteral("camera-metadata/%1").arg(QString::fromLatin1(GetParam().file)));
    }
};

TEST_P(CameraFileFidelity, JpegCopyKeepsEveryTag)
{
    ASSERT_TRUE(hasProgram(QStringLiteral("exiftool"))) << "exiftool is missing (Debian package libimage-exiftool-perl)";
    const QString copy = writeCopy(QStringLiteral("copy"));
    ASSERT_FALSE(copy.isEmpty());
    const QList<TagList> tags = tagsOf({input(), copy});
    const TagList &before = tags.at(0);
    const TagList &after = tags.at(1);
    ASSERT_FALSE(before.isEmpty());
    const QStringList changed = differences(before, after, {});
    EXPECT_TRUE(changed.isEmpty()) << qPrintable(changed.join(QLatin1Char('\n')));
    const QStringList warnings = newWarnings(before, after);
    EXPECT_TRUE(warnings.isEmpty()) << "new warnings: " << qPrintable(warnings.join(QLatin1Char('\n')));
}

TEST_P(CameraFileFidelity, KeywordAddedChangesOnlyTheIptc)
{
    ASSERT_TRUE(hasProgram(QStringLiteral("exiftool"))) << "exiftool is missing (Debian package libimage-exiftool-perl)";
    const QString copy = writeCopy(QStringLiteral("keyword"), [](QVariantMap &properties) {
        QVariantMap iptc = properties.value(kCGImagePropertyIPTCDictionary).toMap();
        QVariantList keywords = iptc.value(kCGImagePropertyIPTCKeywords).toList();
        keywords.append(QStringLiteral("added keyword"));
        iptc.insert(kCGImagePropertyIPTCKeywords, keywords);
        properties.insert(kCGImagePropertyIPTCDictionary, iptc);
    });
    ASSERT_FALSE(copy.isEmpty());
    const QList<TagList> tags = tagsOf({input(), copy});
    const TagList &before = tags.at(0);
    const TagList &after = tags.at(1);
    ASSERT_FALSE(before.isEmpty());
    const QStringList changed = differences(
        before, after,
        {QStringLiteral("IPTC:Keywords"), QStringLiteral("XMP-dc:Subject"), QStringLiteral("Photoshop:IPTCDigest")});
    EXPECT_TRUE(changed.isEmpty()) << qPrintable(changed.join(QLatin1Char('\n')));
    const QStringList warnings = newWarnings(before, after);
    EXPECT_TRUE(warnings.isEmpty()) << "new warnings: " << qPrintable(warnings.join(QLatin1Char('\n')));
    EXPECT_TRUE(after.values(QStringLiteral("IPTC:Keywords")).join(QStringLiteral(", ")).contains(QStringLiteral("added keyword")))
        << qPrintable(after.values(QStringLiteral("IPTC:Keywords")).join(QStringLiteral(", ")));
    for (const QString &keyword : before.values(QStringLiteral("IPTC:Keywords")))
        EXPECT_TRUE(after.values(QStringLiteral("IPTC:Keywords")).join(QStringLiteral(", ")).contains(keyword)) << qPrintable(keyword);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CameraFileFidelity, ::testing::ValuesIn(kFiles),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
