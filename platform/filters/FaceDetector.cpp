/*
 * Finds faces with three OpenCV Haar cascades, then looks for eyes and a smile inside each face.
 * The create function reads the shared folder setting, loads all three cascades and hands out a
 * detector only when every one loaded, so features never runs on a half-loaded set. In features
 * the picture becomes an equalised grey matrix; the face hits on it, sorted by left edge, each
 * have their upper and lower halves searched.
 */
#include "platform/filters/FaceDetector.h"

#include <QFileInfo>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <exception>

namespace qz::filters {
namespace {

// The setting is a function-local static, built on first use. Changing it affects only detectors
// created afterwards, since create reads it once.
QString &cascadeFolderSetting()
{
    static QString folder = QStringLiteral("/usr/share/opencv4/haarcascades");
    return folder;
}

// The smile cascade answers on almost any mouth; only a strong response (many overlapping hits on
// the lower half scaled to a fixed width) counts as a smile.
constexpr int kSmileWidth = 200;
constexpr int kSmileNeighbours = 100;

} // namespace

// Defined here so that the header needs no OpenCV; the destructor is defaulted in this file
// because unique_ptr needs the complete type to delete it.
struct FaceDetector::Cascades {
    cv::CascadeClassifier face;
    cv::CascadeClassifier eye;
    cv::CascadeClassifier smile;
};

QString FaceDetector::cascadeFolder()
{
    return cascadeFolderSetting();
}

void FaceDetector::setCascadeFolder(const QString &folder)
{
    cascadeFolderSetting() = folder;
}

FaceDetector::FaceDetector()
    : m_cascades(std::make_unique<Cascades>())
{
}

FaceDetector::~FaceDetector() = default;

std::unique_ptr<FaceDetector> FaceDetector::create(QString *error)
{
    std::unique_ptr<FaceDetector> detector(new FaceDetector);
    const QString folder = cascadeFolder() + QLatin1Char('/');
    // A missing file, a failed load and an exception all end in the same message. The calls below
    // stop at the first failure, so the message names that file.
    const auto load = [&](cv::CascadeClassifier &cascade, const char *file) {
        const QString path = folder + QString::fromLatin1(file);
        try {
            if (QFileInfo::exists(path) && cascade.load(path.toStdString()))
                return true;
        } catch (const std::exception &) {
        }
        if (error)
            *error = QStringLiteral("cannot load the cascade %1 (Debian package opencv-data)").arg(path);
        return false;
    };
    if (!load(detector->m_cascades->face, "haarcascade_frontalface_alt2.xml")
        || !load(detector->m_cascades->eye, "haarcascade_eye.xml")
        || !load(detector->m_cascades->smile, "haarcascade_smile.xml"))
        return nullptr;
    return detector;
}

QList<DetectedFace> FaceDetector::features(const QImage &image) const
{
    QList<DetectedFace> faces;
    if (image.isNull())
        return faces;
    try {
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        // The matrix borrows the pixels of grey, which must outlive it. The row stride is passed
        // because QImage may pad rows: 101 grey pixels usually take 104 bytes.
        const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                           size_t(grey.bytesPerLine()));
        cv::Mat equalised;
        cv::equalizeHist(view, equalised);
        std::vector<cv::Rect> found;
        m_cascades->face.detectMultiScale(equalised, found, 1.1, 3, 0, cv::Size(24, 24));
        std::sort(found.begin(), found.end(), [](const cv::Rect &a, const cv::Rect &b) { return a.x < b.x; });
        for (const cv::Rect &r : found) {
            DetectedFace face;
            face.bounds = QRect(r.x, r.y, r.width, r.height);
            // Eyes in the upper half, one on each side of the face's middle.
            const cv::Rect upper(r.x, r.y, r.width, r.height / 2);
            std::vector<cv::Rect> eyes;
            // The smallest eye searched for grows with the face: 20 pixels for a face 240 wide,
            // but 8 rather than 5 for one 60 wide.
            const int eyeSide = std::max(8, r.width / 12);
            m_cascades->eye.detectMultiScale(equalised(upper), eyes, 1.05, 2, 0, cv::Size(eyeSide, eyeSide));
            for (const cv::Rect &e : eyes) {
                // Hits are relative to the cropped half, so its origin is added back: a face at x
                // 100 with an eye at 30, 20 wide, gives 140.
                const QPointF centre(upper.x + e.x + e.width / 2.0, upper.y + e.y + e.height / 2.0);
                // The first hit on each side wins; a centre exactly on the middle counts as right.
                if (centre.x() < r.x + r.width / 2.0 && !face.hasLeftEyePosition) {
                    face.hasLeftEyePosition = true;
                    face.leftEyePosition = centre;
                } else if (centre.x() >= r.x + r.width / 2.0 && !face.hasRightEyePosition) {
                    face.hasRightEyePosition = true;
                    face.rightEyePosition = centre;
                }
            }
            // An eye pair not found counts as closed.
            face.leftEyeClosed = !face.hasLeftEyePosition;
            face.rightEyeClosed = !face.hasRightEyePosition;
            // A smile in the lower half.
            const cv::Rect lower(r.x, r.y + r.height / 2, r.width, r.height - r.height / 2);
            cv::Mat mouth;
            // The height keeps the proportions: a half of 120 x 60 becomes 200 x 100. The lower
            // bounds of 1 prevent a division by zero and an empty target size.
            cv::resize(equalised(lower), mouth,
                       cv::Size(kSmileWidth, std::max(1, lower.height * kSmileWidth / std::max(1, lower.width))));
            std::vector<cv::Rect> smiles;
            m_cascades->smile.detectMultiScale(mouth, smiles, 1.1, kSmileNeighbours, 0,
                                               cv::Size(kSmileWidth / 5, kSmileWidth / 10));
            face.hasSmile = !smiles.empty();
            faces.append(face);
        }
    } catch (const std::exception &) {
        // Faces already collected are dropped too, so a failure looks like a picture without
        // faces.
        return {};
    }
    return faces;
}

} // namespace qz::filters
