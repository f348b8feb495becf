// The face step of a run: faces sort images into the face folders and, when face keywords are
// wanted, become IPTC keywords ahead of the run's own, one image at a time.

#include "BatchRunSupport.h"

#include "engine/pipeline/RunWorkers.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "tests/support/DrawnFaces.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qz;

using namespace qz::test;

namespace {

// The compiler passes the literal's length along with its address, so no terminator is searched
// for, and the bytes are decoded as UTF-8.
QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

// Reads the IPTC keywords back from a written file through exiftool, in the order the file holds
// them. The list is empty when exiftool fails as well as when the file has no keywords.
QStringList keywordsOf(const QString &file)
{
    QByteArray out;
    if (!exiftoolRun({"-j"_s, "-IPTC:Keywords"_s, file}, &out))
        return {};
    // With -j exiftool prints an array of one object per file, so the first entry belongs to the
    // one file asked for. Broken or missing JSON ends here as an undefined value, not as an error.
    const QJsonValue value = QJsonDocument::fromJson(out).array().first().toObject().value("Keywords"_s);
    if (value.isArray()) {
        QStringList list;
        // A keyword that looks like a number comes out of exiftool as a JSON number, and
        // QJsonValue::toString() would turn that into an empty string. The way through QVariant
        // keeps it as text.
        for (const QJsonValue &v : value.toArray())
            list << v.toVariant().toString();
        return list;
    }
    // A single keyword is printed as a plain value and not as an array, so it is wrapped into a
    // list of one here.
    return value.isUndefined() ? QStringList() : QStringList{value.toVariant().toString()};
}

} // namespace

// Gives each test three inputs: one.jpg with one open-eyed face, none.jpg in a flat colour, and
// two.jpg with a smiling face beside one with closed eyes.
class FaceStep : public BatchRunTest
{
protected:
    void SetUp() override
    {
        BatchRunTest::SetUp();
        set(Key::watermarkImages, false);
        set(Key::savingEmbed, true);
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on half-made
        // inputs.
        ASSERT_TRUE(drawFace(input("one.jpg"_s), Eyes::Open, Mouth::Plain));
        ASSERT_TRUE(convert({"-size"_s, "300x300"_s, "xc:rgb(200,150,90)"_s, input("none.jpg"_s)}));
        ASSERT_TRUE(drawFace(m_dir.filePath("closed.png"_s), Eyes::Closed, Mouth::Plain));
        ASSERT_TRUE(drawFace(m_dir.filePath("smile.png"_s), Eyes::Open, Mouth::Smile));
        ASSERT_TRUE(sideBySide(m_dir.filePath("smile.png"_s), m_dir.filePath("closed.png"_s), input("two.jpg"_s)));
    }

    // A watermark whose metadata item asks for face keywords.
    static QVariantMap faceKeywordWatermark()
    {
        QVariantMap watermark = textWatermark();
        QVariantList items = watermark.value("WatermarkItems"_s).toList();
        // toList() returns a copy, so the longer list has to be inserted again below or the
        // watermark would keep its old items.
        items << QVariantMap{{"watermarkType_iOS"_s, 9}, {"faceAndSmilesKeywords"_s, true}};
        watermark.insert("WatermarkItems"_s, items);
        return watermark;
    }
};

TEST_F(FaceStep, TheFaceCountStructureSortsImagesWithoutTouchingKeywords)
{
    set(Key::outputStructure, 12);
    set(Key::mIPTCembeded, false);
    set(Key::mergeIPTCKeywords, false);
    // This map is handed to the run and looked at again afterwards: with no face keywords wanted,
    // the list must still hold just "own".
    m_iptc.insert(qz::kCGImagePropertyIPTCKeywords, QStringList{"own"_s});
    EXPECT_TRUE(run(records({"one.jpg"_s, "none.jpg"_s, "two.jpg"_s}), textWatermark()));
    EXPECT_TRUE(QFileInfo::exists(output("Face 1/one.jpg"_s)));
    EXPECT_TRUE(QFileInfo::exists(output("No Face/none.jpg"_s)));
    EXPECT_TRUE(QFileInfo::exists(output("Face 2/two.jpg"_s)));
    EXPECT_EQ(m_iptc.value(qz::kCGImagePropertyIPTCKeywords).toStringList(), QStringList{"own"_s});
}

TEST_F(FaceStep, FaceKeywordsComeFirstAndStartAgainForEachImage)
{
    set(Key::outputStructure, 12);
    set(Key::mIPTCembeded, true);
    // The image with the most keywords goes first, so anything carried over from two.jpg would
    // show up in one.jpg or none.jpg.
    m_iptc.insert(qz::kCGImagePropertyIPTCKeywords, QStringList{"a"_s, "b"_s});
    EXPECT_TRUE(run(records({"two.jpg"_s, "one.jpg"_s, "none.jpg"_s}), faceKeywordWatermark()));
    EXPECT_EQ(keywordsOf(output("Face 2/two.jpg"_s)), (QStringList{"Smile"_s, "Eyes closed"_s, "2 Face(s)"_s, "a"_s, "b"_s}));
    EXPECT_EQ(keywordsOf(output("Face 1/one.jpg"_s)), (QStringList{"1 Face(s)"_s, "a"_s, "b"_s}));
    EXPECT_EQ(keywordsOf(output("No Face/none.jpg"_s)), (QStringList{"a"_s, "b"_s}));
}

TEST_F(FaceStep, AnImageWithoutFacesGetsNoEmptyKeyword)
{
    set(Key::mIPTCembeded, true);
    EXPECT_TRUE(run(records({"none.jpg"_s}), faceKeywordWatermark()));
    // Checks that the key itself is absent, since a stored empty list would also read back as no
    // keywords.
    EXPECT_FALSE(m_iptc.contains(qz::kCGImagePropertyIPTCKeywords));
    EXPECT_TRUE(keywordsOf(output("none.jpg"_s)).isEmpty());
}

// On one worker and on several, face folders sort the same way and the caller's additions end
// with the keywords of the last image, as when the images are drawn one after the other.
TEST_F(FaceStep, OnSeveralWorkersFoldersMatchAndTheAdditionsEndWithTheLastImagesKeywords)
{
    struct Case {
        const char *name;
        bool faceKeywords;
        QStringList keywordsAfter;
    };
    set(Key::outputStructure, 12);
    set(Key::mIPTCembeded, true);
    // two.jpg is the last record, so its three face keywords stand ahead of "own" after the run.
    // Without face keywords the same images leave the list as it was.
    for (const Case &c : {Case{"face keywords", true, {"Smile"_s, "Eyes closed"_s, "2 Face(s)"_s, "own"_s}},
                          Case{"face folders alone", false, {"own"_s}}}) {
        for (const int workers : {1, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
            // Files left by the pass before would satisfy the existence checks below, so each pass
            // starts without the output folder.
            ASSERT_TRUE(removeTestFolder(outputFolder()));
            qz::pipeline::setRunWorkerCount(workers);
            // The run changes this map, so it is filled anew; otherwise the second pass would
            // start with the face keywords of the first.
            m_iptc = {{qz::kCGImagePropertyIPTCKeywords, QStringList{"own"_s}}};
            const bool finished =
                run(records({"none.jpg"_s, "one.jpg"_s, "two.jpg"_s}), c.faceKeywords ? faceKeywordWatermark() : textWatermark());
            // The worker count is not part of the fixture and would outlast this test. It goes
            // back to 0 before the checks, and no ASSERT stands between the two calls that could
            // leave early.
            qz::pipeline::setRunWorkerCount(0);
            EXPECT_TRUE(finished);
            EXPECT_TRUE(QFileInfo::exists(output("No Face/none.jpg"_s)));
            EXPECT_TRUE(QFileInfo::exists(output("Face 1/one.jpg"_s)));
            EXPECT_TRUE(QFileInfo::exists(output("Face 2/two.jpg"_s)));
            EXPECT_EQ(m_iptc.value(qz::kCGImagePropertyIPTCKeywords).toStringList(), c.keywordsAfter);
        }
    }
}
