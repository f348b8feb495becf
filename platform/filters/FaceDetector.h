#pragma once

// Faces in a picture, with their eyes and smiles: OpenCV's cascade detectors of the Debian
// package opencv-data (frontal face; within each face the eyes in its upper half and a smile in
// its lower half). An eye pair that is not found counts as closed eyes.
//
//     QString error;
//     if (auto detector = qz::filters::FaceDetector::create(&error))
//         for (const qz::filters::DetectedFace &face : detector->features(image)) ...

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>

#include <memory>

namespace qz::filters {

struct DetectedFace {
    QRect bounds;                   // in the picture's pixels, top left origin
    bool hasLeftEyePosition = false;
    bool hasRightEyePosition = false;
    QPointF leftEyePosition;        // the eye on the picture's left
    QPointF rightEyePosition;
    bool leftEyeClosed = false;
    bool rightEyeClosed = false;
    bool hasSmile = false;
};

class FaceDetector
{
public:
    // The folder of the cascade files ("/usr/share/opencv4/haarcascades"), or the one set.
    static QString cascadeFolder();
    static void setCascadeFolder(const QString &folder);
    // A detector; none (with a message) when the cascade files cannot be loaded.
    static std::unique_ptr<FaceDetector> create(QString *error = nullptr);
    ~FaceDetector();

    // The faces found, left to right; none for a null picture.
    QList<DetectedFace> features(const QImage &image) const;

private:
    FaceDetector();
    struct Cascades;
    std::unique_ptr<Cascades> m_cascades;
};

} // namespace qz::filters
