#pragma once

// One item of the art browsers (ImageBrowserView): what the clip-art and border browsers answer
// for an entry of the folder they show. The picture's pixel size is its size in points: the
// browsers make their pictures at the size they record (96 x 96 clip art, 128 x 128 border files,
// 4W x 4H border-set thumbnails), and the panels store that size when the entry is chosen.

#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qz::editors {

class OVKBSVGItem
{
public:
    // The browser shows the representation as a plain image.
    static inline const QString kImageRepresentationType = QStringLiteral("QImage");

    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    // The entry name (file or folder name, or a border set's file name): the item's identity.
    const QString &imageUID() const { return m_imageUID; }
    void setImageUID(const QString &uid) { m_imageUID = uid; }
    // What the browser shows under the picture.
    const QString &imageTitle() const { return m_imageTitle; }
    void setImageTitle(const QString &title) { m_imageTitle = title; }
    // The picture; null when the entry has none.
    const QImage &_image() const { return m_image; }
    void set_image(const QImage &image) { m_image = image; }
    // Kept for the art browsers; the clip-art browser leaves it empty.
    const QVariantList &bsvgImages() const { return m_bsvgImages; }
    void setBsvgImages(const QVariantList &images) { m_bsvgImages = images; }

    QString imageRepresentationType() const { return kImageRepresentationType; }
    QVariant imageRepresentation() const { return m_image; }

private:
    qint64 m_index = 0;
    QString m_imageUID;
    QString m_imageTitle;
    QImage m_image;
    QVariantList m_bsvgImages;
};

} // namespace qz::editors
