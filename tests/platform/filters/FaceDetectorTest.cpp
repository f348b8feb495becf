// Faces, eyes and smiles found by the cascade detectors on drawn faces.

#include "platform/filters/FaceDetector.h"
#include "tests/support/DrawnFaces.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace qz;

using namespace qz::test;

namespace {

// One drawn face and what the detector must say about it. NamedCase is the base, so its braces
// come first in each initialiser, and its name becomes the test's suffix.
struct FaceCase : NamedCase {
    Eyes eyes;
    Mouth mouth;
    // Compared with "either eye reported closed", so a detector that sees just one of the two
    // drawn eyes as closed still meets it.
    bool closed;
    bool smile;
};

class DrawnFace : public ::testing::TestWithParam<FaceCase>
{
};

} // namespace

TEST(FaceDetector, NeedsItsCascadeFiles)
{
    QString error;
    ASSERT_NE(qz::filters::FaceDetector::create(&error), nullptr)
        << error.toStdString() << " (install the Debian package opencv-data)";
    // The cascade folder is static and shared by the whole process. It is put back below,
    // otherwise later tests in the same run could not create a detector.
    const QString kept = qz::filters::FaceDetector::cascadeFolder();
    qz::filters::FaceDetector::setCascadeFolder(QStringLiteral("/nonexistent"));
    EXPECT_EQ(qz::filters::FaceDetector::create(&error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("opencv-data")));
    qz::filters::FaceDetector::setCascadeFolder(kept);
    // Creation works again once the folder is restored, and a null image gives an empty list
    // rather than a failure.
    EXPECT_TRUE(qz::filters::FaceDetector::create()->features(QImage()).isEmpty());
}

TEST_P(DrawnFace, IsFoundWithItsEyesAndSmile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("face.png"));
    ASSERT_TRUE(drawFace(path, GetParam().eyes, GetParam().mouth));
    QString error;
    auto detector = qz::filters::FaceDetector::create(&error);
    ASSERT_TRUE(detector) << error.toStdString();
    const QList<qz::filters::DetectedFace> faces = detector->features(QImage(path));
    ASSERT_EQ(faces.size(), 1);
    // The found rectangle may be smaller than the drawing but must stay within x 40 to 259 and y
    // 40 to 279.
    EXPECT_TRUE(QRect(40, 40, 220, 240).contains(faces.first().bounds));
    EXPECT_EQ(faces.first().leftEyeClosed || faces.first().rightEyeClosed, GetParam().closed);
    EXPECT_EQ(faces.first().hasSmile, GetParam().smile);
}

// The last argument names each instance after its case, so a failure reads as EyesClosed rather
// than as an index. GoogleTest accepts only letters, digits and underscores there, and no name
// twice.
INSTANTIATE_TEST_SUITE_P(Faces, DrawnFace,
                         ::testing::Values(FaceCase{{"EyesOpen"}, Eyes::Open, Mouth::Plain, false, false},
                                           FaceCase{{"EyesClosed"}, Eyes::Closed, Mouth::Plain, true, false},
                                           FaceCase{{"Smiling"}, Eyes::Open, Mouth::Smile, false, true},
                                           FaceCase{{"SmilingEyesClosed"}, Eyes::Closed, Mouth::Smile, true, true}),
                         [](const ::testing::TestParamInfo<FaceCase> &info) { return std::string(info.param.name); });

TEST(FaceDetector, CountsTwoFacesLeftToRightAndNoneOnAPictureWithoutFaces)
{
    QTemporaryDir dir;
    const QString left = dir.filePath(QStringLiteral("a.png"));
    const QString right = dir.filePath(QStringLiteral("b.png"));
    const QString both = dir.filePath(QStringLiteral("both.png"));
    // The two faces differ in both eyes and mouth, so results in the wrong order, or eyes and
    // smile credited to the neighbouring face, fail the checks below.
    ASSERT_TRUE(drawFace(left, Eyes::Closed, Mouth::Plain));
    ASSERT_TRUE(drawFace(right, Eyes::Open, Mouth::Smile));
    ASSERT_TRUE(sideBySide(left, right, both));
    auto detector = qz::filters::FaceDetector::create();
    ASSERT_TRUE(detector);
    const QList<qz::filters::DetectedFace> faces = detector->features(QImage(both));
    // The indexed reads below need both faces, so a wrong count ends the test here.
    ASSERT_EQ(faces.size(), 2);
    EXPECT_LT(faces.at(0).bounds.x(), faces.at(1).bounds.x());
    EXPECT_TRUE(faces.at(0).leftEyeClosed || faces.at(0).rightEyeClosed);
    EXPECT_TRUE(faces.at(1).hasSmile);
    EXPECT_FALSE(faces.at(1).leftEyeClosed || faces.at(1).rightEyeClosed);

    // The same detector goes on to an evenly coloured picture, so nothing from the two faces
    // before may linger in its answer.
    QImage plain(300, 300, QImage::Format_RGB32);
    plain.fill(QColor(200, 150, 90));
    EXPECT_TRUE(detector->features(plain).isEmpty());
}
