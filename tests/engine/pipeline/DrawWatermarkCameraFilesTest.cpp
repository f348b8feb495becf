// Whole runs over camera files: every EXIF orientation comes out upright with orientation 1 and
// the watermark where the settings put it, in every output format and with resizing on and off;
// real camera files (JPEG, TIFF, HEIC, RAW) keep their metadata, with a metadata item's fields
// added; damaged files are reported while the run goes on; hidden text refuses other formats; the
// creation date becomes the output's modification time.

#include "BatchRunSupport.h"

#include "platform/imageio/ImageSource.h"
#include "tests/support/NamedCase.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace qz;

using namespace qz::test;

namespace {

QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

// The upright picture: four coloured quarters, wider than high, so any turn or mirror shows.
constexpr int kUprightWidth = 480;
constexpr int kUprightHeight = 320;

// ImageMagick's operation that stores the upright picture the way a camera does for each EXIF
// orientation (the inverse of what a viewer applies).
const char *const kStoredAs[9] = {nullptr,      nullptr,      "-flop", "-rotate 180", "-flip",
                                  "-transpose", "-rotate 270", "-transverse", "-rotate 90"};

// ExifTool's JSON for files, one object per file, numeric values (-n).
QList<QJsonObject> exiftoolJson(const QStringList &arguments)
{
    QByteArray out;
    if (!exiftoolRun(QStringList{"-j"_s, "-n"_s} + arguments, &out))
        return {};
    QList<QJsonObject> objects;
    for (const QJsonValue &v : QJsonDocument::fromJson(out).array())
        objects << v.toObject();
    return objects;
}

// A written file decoded by the image layer (Qt reads no HEIC), its pixels as stored.
QImage decoded(const QString &path)
{
    const auto source = qz::ImageSource::createWithFile(path);
    return source && source->count() > 0 ? source->createImageAtIndex(0) : QImage();
}

// The mean absolute difference of two pictures of one size, over all channels (0 to 255).
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

// The box of the dark pixels (the watermark's black text).
QRect darkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 50)
                box |= QRect(x, y, 1, 1);
    return box;
}

bool near(QRgb pixel, QRgb expected, int tolerance = 40)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance
        && std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

const QRgb kTopLeft = qRgb(250, 90, 90);
const QRgb kTopRight = qRgb(90, 210, 90);
const QRgb kBottomLeft = qRgb(90, 90, 250);
const QRgb kBottomRight = qRgb(240, 240, 70);

} // namespace

class CameraFiles : public BatchRunTest
{
protected:
    // "o1.jpg" .. "o8.jpg" (or another extension) in the input folder: the upright picture stored
    // for orientations 1 to 8, each tagged with its orientation (made once for all cases).
    QStringList orientedInputs(const QString &ext = QStringLiteral("jpg"))
    {
        static QTemporaryDir made;
        static QHash<QString, bool> ready;
        if (!ready.contains(ext))
            ready.insert(ext, makeOrientedInputs(made.path(), ext));
        QStringList names;
        for (int n = 1; ready.value(ext) && n <= 8; ++n) {
            const QString name = QStringLiteral("o%1.%2").arg(n).arg(ext);
            if (!QFile::copy(made.filePath(name), input(name)))
                return {};
            names << name;
        }
        return names;
    }

    static bool makeOrientedInputs(const QString &folder, const QString &ext)
    {
        const QString upright = folder + QStringLiteral("/upright.png");
        const auto quarter = [](QRgb c, int x0, int y0) {
            return QStringList{"-fill"_s,
                               QStringLiteral("rgb(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)),
                               "-draw"_s,
                               QStringLiteral("rectangle %1,%2 %3,%4")
                                   .arg(x0)
                                   .arg(y0)
                                   .arg(x0 + kUprightWidth / 2 - 1)
                                   .arg(y0 + kUprightHeight / 2 - 1)};
        };
        QStringList make{"-size"_s, QStringLiteral("%1x%2").arg(kUprightWidth).arg(kUprightHeight), "xc:white"_s};
        make << quarter(kTopLeft, 0, 0) << quarter(kTopRight, kUprightWidth / 2, 0)
             << quarter(kBottomLeft, 0, kUprightHeight / 2)
             << quarter(kBottomRight, kUprightWidth / 2, kUprightHeight / 2) << upright;
        if (!convert(make))
            return false;
        QStringList tagging{"-q"_s, "-overwrite_original"_s};
        for (int n = 1; n <= 8; ++n) {
            const QString path = folder + QStringLiteral("/o%1.%2").arg(n).arg(ext);
            QStringList arguments{upright};
            if (kStoredAs[n])
                arguments << QString::fromLatin1(kStoredAs[n]).split(QLatin1Char(' '));
            arguments << "-quality"_s << "95"_s << path;
            if (!convert(arguments))
                return false;
            if (n > 1)
                tagging << "-execute"_s << "-q"_s << "-overwrite_original"_s;
            tagging << QStringLiteral("-Orientation#=%1").arg(n) << path;
        }
        return exiftoolRun(tagging);
    }

    QVariantMap topLeftStamp() const
    {
        QVariantMap watermark = textWatermark(QStringLiteral("UP"));
        QVariantMap item = watermark.value(QStringLiteral("WatermarkItems")).toList().first().toMap();
        item.insert(QStringLiteral("location"), 0);   // Top,Left
        watermark.insert(QStringLiteral("WatermarkItems"), QVariantList{item});
        return watermark;
    }
};

struct OrientationCase : NamedCase {
    const char *format;   // the settings' name of the output format
    bool resize;
    const char *inputExt = "jpg";
};

class EveryOrientation : public CameraFiles, public ::testing::WithParamInterface<OrientationCase>
{
};

TEST_P(EveryOrientation, ComesOutUprightWithOrientationOneAndTheStampTopLeft)
{
    const OrientationCase &c = GetParam();
    useOutputFormat(QString::fromLatin1(c.format));
    // Resizing into a square box: the long side of the upright picture becomes 240.
    set(Key::resizingPictures, c.resize);
    set(Key::resizeType, 0);
    set(Key::resizingWidth, 240);
    set(Key::resizingHeight, 240);
    const QSize upright = c.resize ? QSize(240, 160) : QSize(kUprightWidth, kUprightHeight);

    const QStringList names = orientedInputs(QString::fromLatin1(c.inputExt));
    ASSERT_EQ(names.size(), 8);
    EXPECT_TRUE(run(records(names), topLeftStamp()));

    const QString ext = m_settings.fileFormatTypeExt();
    QStringList paths;
    for (int n = 1; n <= 8; ++n)
        paths << output(QStringLiteral("o%1.%2").arg(n).arg(ext));
    ASSERT_EQ(outputs().size(), 8) << qPrintable(outputs().join(QLatin1Char(' ')));

    // Every output equals the one of orientation 1 within the format's loss.
    const QImage reference = decoded(paths.first());
    ASSERT_EQ(reference.size(), upright) << c.name;
    // The reference is upright: each quarter keeps its colour away from the stamp ...
    const int w = upright.width();
    const int h = upright.height();
    EXPECT_TRUE(near(reference.pixel(w / 4, h * 3 / 8), kTopLeft));
    EXPECT_TRUE(near(reference.pixel(w * 3 / 4, h / 4), kTopRight));
    EXPECT_TRUE(near(reference.pixel(w / 4, h * 3 / 4), kBottomLeft));
    EXPECT_TRUE(near(reference.pixel(w * 3 / 4, h * 3 / 4), kBottomRight));
    // ... and the stamp sits in its top-left corner.
    const QRect stamp = darkBox(reference);
    ASSERT_FALSE(stamp.isEmpty());
    EXPECT_LT(stamp.right(), w / 2) << stamp.x() << "," << stamp.y() << " " << stamp.width() << "x" << stamp.height();
    EXPECT_LT(stamp.bottom(), h / 2) << stamp.x() << "," << stamp.y() << " " << stamp.width() << "x" << stamp.height();
    for (int n = 2; n <= 8; ++n) {
        const QImage out = decoded(paths.at(n - 1));
        ASSERT_EQ(out.size(), upright) << "orientation " << n;
        EXPECT_LT(meanDifference(out, reference), 4.0) << "orientation " << n;
    }

    // Every output that holds metadata says orientation 1.
    for (const QJsonObject &tags : exiftoolJson(QStringList{"-Orientation"_s} + paths)) {
        if (tags.contains(QStringLiteral("Orientation")))
            EXPECT_EQ(tags.value(QStringLiteral("Orientation")).toInt(), 1)
                << tags.value(QStringLiteral("SourceFile")).toString().toStdString();
        else
            EXPECT_STRNE(c.format, "JPEG") << tags.value(QStringLiteral("SourceFile")).toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryOrientation,
                         ::testing::Values(OrientationCase{{"Jpeg"}, "JPEG", false},
                                           OrientationCase{{"JpegResized"}, "JPEG", true},
                                           OrientationCase{{"Png"}, "PNG", false},
                                           OrientationCase{{"TiffResized"}, "TIFF", true},
                                           OrientationCase{{"Heic"}, "HEIC", false},
                                           OrientationCase{{"HeicResized"}, "HEIC", true},
                                           OrientationCase{{"TiffInputs"}, "JPEG", false, "tif"}),
                         [](const ::testing::TestParamInfo<OrientationCase> &info) { return std::string(info.param.name); });

namespace {

// The fields of a photograph a run must keep, by ExifTool group and name.
const char *const kKeptFields[] = {
    "EXIF:Make", "EXIF:Model", "EXIF:DateTimeOriginal", "EXIF:ExposureTime", "EXIF:FNumber", "EXIF:ISO",
    "EXIF:FocalLength", "EXIF:Artist", "EXIF:Copyright", "EXIF:GPSLatitude", "EXIF:GPSLongitude",
    "EXIF:GPSAltitude", "IPTC:Keywords", "IPTC:By-line", "IPTC:City", "IPTC:ObjectName",
    "IPTC:Caption-Abstract", "IPTC:CopyrightNotice", "XMP:Creator", "XMP:Subject",
};

QString copyData(const QString &relative, const QString &to)
{
    const QString target = to + QLatin1Char('/') + QFileInfo(relative).fileName();
    return QFile::copy(dataPath(relative), target) ? target : QString();
}

// The corpus's camera JPEGs are 8 x 8 pixels, too small for legible text (such an input is named
// "no room for the watermark" and not written): the metadata tests mark them with crossing lines,
// which fit any image.
QVariantMap linesWatermark()
{
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), 13}, {QStringLiteral("opacity"), 1.0}};
    return {{QStringLiteral("Name"), QStringLiteral("Lines")}, {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

} // namespace

TEST_F(CameraFiles, AMixedFolderIsWrittenWithItsMetadataAndDamagedFilesAreReported)
{
    set(Key::savingEmbed, true);
    set(Key::removeGEOTag, false);
    useOutputFormat(QStringLiteral("JPEG"));
    const QStringList camera{"camera-metadata/Canon.jpg"_s, "camera-metadata/GPS.jpg"_s, "camera-metadata/IPTC.jpg"_s,
                             "camera-metadata/ExifTool.tif"_s, "pipeline/camera-raw/Nikon.nef"_s,
                             "pipeline/camera-raw/DNG.dng"_s};
    QStringList names;
    for (const QString &file : camera) {
        ASSERT_FALSE(copyData(file, inputFolder()).isEmpty()) << file.toStdString();
        names << QFileInfo(file).fileName();
    }
    // A HEIC photo with a camera's EXIF and GPS records, a PNG drawing, a JPEG cut in half and an
    // empty ".jpg".
    ASSERT_TRUE(convert({"-size"_s, "300x200"_s, "plasma:fractal"_s, input("phone.heic"_s)}));
    ASSERT_TRUE(exiftoolRun({"-q"_s, "-overwrite_original"_s, "-tagsFromFile"_s, dataPath("camera-metadata/GPS.jpg"_s),
                             "-exif:all"_s, input("phone.heic"_s)}));
    ASSERT_TRUE(convert({"-size"_s, "200x150"_s, "gradient:orange-purple"_s, input("drawing.png"_s)}));
    ASSERT_TRUE(convert({"-size"_s, "400x300"_s, "plasma:fractal"_s, "-quality"_s, "92"_s, input("whole.jpg"_s)}));
    const QByteArray whole = readFile(input("whole.jpg"_s));
    ASSERT_TRUE(writeFile(input("truncated.jpg"_s), whole.left(whole.size() / 2)));
    ASSERT_TRUE(writeFile(input("empty.jpg"_s), QByteArray()));
    QFile::remove(input("whole.jpg"_s));
    names << "phone.heic"_s << "drawing.png"_s << "truncated.jpg"_s << "empty.jpg"_s;

    ScriptedProgressPanel panel;
    EXPECT_TRUE(run(records(names), linesWatermark()));

    // Every readable input is written; every damaged one is reported and the run goes on.
    EXPECT_EQ(outputs(), (QStringList{"Canon.jpg"_s, "DNG.jpg"_s, "ExifTool.jpg"_s, "GPS.jpg"_s, "IPTC.jpg"_s,
                                      "Nikon.jpg"_s, "drawing.jpg"_s, "phone.jpg"_s}));
    const QString log = history();
    for (const QString &name : {"truncated.jpg"_s, "empty.jpg"_s})
        EXPECT_TRUE(log.contains(QStringLiteral("\t\tImage Source Error unreadable input: %1\n").arg(input(name))))
            << name.toStdString();
    EXPECT_EQ(m_renderer->counter, quint64(names.size()));
    // The panel's last word counts the failures.
    EXPECT_EQ(panel.messages.last(), QStringLiteral("Finished: 8 of 10 written, 2 failed."));

    // The photograph's fields come out as they went in, and each output says orientation 1.
    QStringList fields;
    for (const char *field : kKeptFields)
        fields << QLatin1Char('-') + QString::fromLatin1(field);
    QStringList inputs;
    QStringList written;
    for (const QString &name : names.first(8)) {
        inputs << input(name);
        written << output(QFileInfo(name).completeBaseName() + ".jpg"_s);
    }
    const QList<QJsonObject> before = exiftoolJson(QStringList{"-G0"_s, "-Orientation"_s} + fields + inputs);
    const QList<QJsonObject> after = exiftoolJson(QStringList{"-G0"_s, "-Orientation"_s} + fields + written);
    ASSERT_EQ(before.size(), inputs.size());
    ASSERT_EQ(after.size(), written.size());
    int compared = 0;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const std::string file = names.at(i).toStdString();
        for (const char *field : kKeptFields) {
            const QString key = QString::fromLatin1(field);
            if (!before.at(i).contains(key))
                continue;
            ++compared;
            EXPECT_EQ(after.at(i).value(key).toVariant(), before.at(i).value(key).toVariant()) << file << " " << field;
        }
        EXPECT_EQ(after.at(i).value("EXIF:Orientation"_s).toInt(), 1) << file;
    }
    EXPECT_GT(compared, 30);
}

TEST_F(CameraFiles, MakerNotesOfACameraJpegComeOutWithTheSameValues)
{
    set(Key::savingEmbed, true);
    useOutputFormat(QStringLiteral("JPEG"));
    ASSERT_FALSE(copyData("camera-metadata/Canon.jpg"_s, inputFolder()).isEmpty());
    EXPECT_TRUE(run(records({"Canon.jpg"_s}), linesWatermark()));
    const QList<QJsonObject> notes =
        exiftoolJson({"-G0"_s, "-MakerNotes:all"_s, input("Canon.jpg"_s), output("Canon.jpg"_s)});
    ASSERT_EQ(notes.size(), 2);
    QJsonObject before = notes.at(0);
    QJsonObject after = notes.at(1);
    before.remove("SourceFile"_s);
    after.remove("SourceFile"_s);
    EXPECT_GT(before.size(), 40);
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(after.value(it.key()).toVariant(), it.value().toVariant()) << it.key().toStdString();
}

TEST_F(CameraFiles, AMetadataItemIsEmbeddedInEveryOutputBesideTheCamerasOwn)
{
    set(Key::savingEmbed, true);
    set(Key::mIPTCembeded, false);   // the metadata item switches it on
    ASSERT_FALSE(copyData("camera-metadata/Canon.jpg"_s, inputFolder()).isEmpty());
    ASSERT_TRUE(convert({"-size"_s, "120x80"_s, "xc:teal"_s, input("plain.png"_s)}));
    QVariantMap watermark = linesWatermark();
    QVariantList items = watermark.value("WatermarkItems"_s).toList();
    items << QVariantMap{{"watermarkType_iOS"_s, 9},
                         {"authorTag_iOS"_s, "Ana Author"_s},
                         {"cityTag_iOS"_s, "Kingston"_s},
                         {"copyrightTag_iOS"_s, "(c) Ana"_s}};
    watermark.insert("WatermarkItems"_s, items);
    EXPECT_TRUE(run(records({"Canon.jpg"_s, "plain.png"_s}), watermark));
    EXPECT_EQ(history().count("\tios_EXIF_TAGS set.\n"_s), 2);

    const QList<QJsonObject> tags = exiftoolJson({"-G0"_s, "-EXIF:Artist"_s, "-EXIF:Copyright"_s, "-IPTC:City"_s,
                                                  "-IPTC:CopyrightNotice"_s, "-EXIF:Model"_s,
                                                  output("Canon.jpg"_s), output("plain.jpg"_s)});
    ASSERT_EQ(tags.size(), 2);
    for (const QJsonObject &t : tags) {
        EXPECT_EQ(t.value("EXIF:Artist"_s).toString(), "Ana Author"_s);
        EXPECT_EQ(t.value("EXIF:Copyright"_s).toString(), "(c) Ana"_s);
        EXPECT_EQ(t.value("IPTC:City"_s).toString(), "Kingston"_s);
        EXPECT_EQ(t.value("IPTC:CopyrightNotice"_s).toString(), "(c) Ana"_s);
    }
    // The camera's own fields stay.
    EXPECT_EQ(tags.at(0).value("EXIF:Model"_s).toString(), "Canon EOS DIGITAL REBEL"_s);
}

TEST_F(CameraFiles, HiddenTextWithAnOutputOtherThanJpegTouchesNoImage)
{
    useOutputFormat(QStringLiteral("PNG"));
    ASSERT_TRUE(convert({"-size"_s, "120x80"_s, "xc:teal"_s, input("a.png"_s)}));
    QVariantMap watermark = textWatermark();
    QVariantList items = watermark.value("WatermarkItems"_s).toList();
    items << QVariantMap{{"watermarkType_iOS"_s, 8}, {"string_UTF8TEXT"_s, "secret"_s}};
    watermark.insert("WatermarkItems"_s, items);
    ScriptedProgressPanel panel;
    EXPECT_FALSE(run(records({"a.png"_s}), watermark));
    EXPECT_TRUE(outputs().isEmpty());
    EXPECT_EQ(panel.messages.last(), "Nothing processed, Inkveil requires output type of JPEG"_s);
    EXPECT_TRUE(history().contains("Nothing processed, Inkveil requires output type of JPEG\n"_s));
    EXPECT_FALSE(history().contains("\tProcessing: "_s));
}

TEST_F(CameraFiles, TheInputsCreationDateBecomesTheOutputsModificationTime)
{
    ASSERT_TRUE(convert({"-size"_s, "120x80"_s, "xc:teal"_s, input("a.png"_s)}));
    ASSERT_TRUE(convert({"-size"_s, "120x80"_s, "xc:teal"_s, input("b.png"_s)}));
    const QDateTime taken(QDate(2019, 7, 14), QTime(10, 30, 0), Qt::UTC);
    QVariantList list = records({"a.png"_s, "b.png"_s});
    for (QVariant &entry : list) {
        QVariantMap r = entry.toMap();
        r.insert("creationDate"_s, taken);
        entry = r;
    }
    set(Key::copyCreationDate, true);
    EXPECT_TRUE(run(list.mid(0, 1), textWatermark()));
    EXPECT_EQ(QFileInfo(output("a.jpg"_s)).lastModified().toUTC(), taken);
    set(Key::copyCreationDate, false);
    EXPECT_TRUE(run(list.mid(1, 1), textWatermark()));
    EXPECT_GT(QFileInfo(output("b.jpg"_s)).lastModified().toUTC(), taken.addYears(5));
}
