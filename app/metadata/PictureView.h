#pragma once

// A view that shows one picture, or in its place why it has none (PictureRefusal.h): the main
// page's and the information panel's thumbnails, the preview panels, the editors' previews and the
// library's thumbnail. A reason belongs to the picture it was given for: whatever the view is
// given next takes it away.
//
//   view->setImage(thumbnail);            // the picture
//   view->setImage(QImage(), refusal);    // no picture, and why (an empty reason says nothing)
//
// Main thread only.

#include <QImage>
#include <QString>
#include <QWidget>

namespace qz {

class PictureView : public QWidget
{
public:
    const QImage &image() const { return m_image; }
    // The picture to show; with none, why there is none, in its place.
    void setImage(const QImage &image, const QString &refusal = QString());

protected:
    explicit PictureView(QWidget *parent = nullptr);

private:
    QImage m_image;
};

} // namespace qz
