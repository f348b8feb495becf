#pragma once

// The pictures of the art browsers and of the vector panel's well: vector art drawn in an item's
// colours, pictures fitted into a browser cell, and the icons of folders, the parent entry and
// plain files from the desktop's icon theme.
//
// Vector art is drawn as the renderer draws clip art: flipped (the art's first row at the top of
// the picture), at its natural size, without shadow, stroked in the item's "foregroundColor"
// (black when it has none) and filled in its "backgroundColor" (light grey when it has none).

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>

namespace qz {
class VectorImage;
}

namespace qz::editors {

class ArtPictures
{
public:
    ArtPictures() = delete;

    // The vector art of a file (".bsvg", or the SVG subset) in the item's colours; a null image,
    // after the log line "failed to load vector <path>", when it does not load.
    static QImage vectorFile(const QString &path, const QVariantMap &item);
    // The art the item embeds ("embedded-vector-art"); null when it has none or it does not parse.
    static QImage embeddedVectorArt(const QVariantMap &item);
    // Loaded art drawn in the item's colours at its natural size; null when it has no size.
    static QImage drawInItemColours(VectorImage &art, const QVariantMap &item);

    // The picture scaled to fit the size, keeping its proportions, centred on a transparent image
    // of exactly that size. A null picture stays null.
    static QImage fitted(const QImage &picture, const QSize &size);

    enum class Icon { Folder, ParentFolder, File };
    // The theme's icon ("folder", "go-previous", "text-x-generic"; the style's own when the theme
    // has none) as a picture of the size.
    static QImage icon(Icon which, const QSize &size);
};

} // namespace qz::editors
