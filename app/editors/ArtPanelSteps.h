#pragma once

// Steps the graphic, vector and border option panels share: the colours a kind change gives an
// item that has none, the default scale, the item keys their clean-ups remove, reading a picture
// file with its size in points, and the window-modal sheet that chooses one.

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <QVariantMap>

class QWidget;

namespace qz {
class ObservableItem;
}

namespace qz::editors {

class WMK4Editor;

class ArtPanelSteps
{
public:
    ArtPanelSteps() = delete;

    // A yellow "dropshadowColor" and a light grey "backgroundColor" with alpha 0.3, each stored as
    // a colour string when the item has no colour string of that name.
    static void addMissingColours(ObservableItem &item);
    // Unless "scaleType" is 0 while a "scale" is present: a missing "scale", or one whose integer
    // value is 0, becomes 5 when "scaleType" is 2 and 25 otherwise.
    static void applyDefaultScale(ObservableItem &item);
    static void removeKeys(ObservableItem &item, const QStringList &keys);
    // The document with the item's values at index 0 of its "WatermarkItems".
    static QVariantMap documentWithItem(QVariantMap document, const ObservableItem &item);

    // The editor's art browser view: the widget named "browserImage" in its window; null when the
    // editor has none.
    static QWidget *browserImage(WMK4Editor *editor);
    // Shows the editor's art browser view, when it has one.
    static void showBrowserImage(WMK4Editor *editor);

    // Keys the clean-ups remove: the photo-tag keys, the arc-text keys, the text keys.
    static const QStringList &tagKeys();
    static const QStringList &arcKeys();
    static const QStringList &textKeys();

    // A picture file and its size in points: pixels x 72 / the resolution the file states (72 when
    // it states none; a resolution within 0.05 of a whole number counts as that number, since
    // pixels per metre cannot hold one exactly).
    struct GraphicFile {
        QImage image;
        QSizeF points;
    };
    // Only a regular file of at most 64 MiB is read; no value, with the reason, otherwise.
    [[nodiscard]] static std::optional<GraphicFile> loadGraphicFile(const QString &path, QString *error = nullptr);
    // Writes "graphicsPath" (the path with the home folder as "~"), "graphicsWidth" and
    // "graphicsHeight" (points) into the item.
    static void storeGraphicFile(ObservableItem &item, const QString &path, const GraphicFile &file);

    // The picture sheet: a window-modal open dialog on the window for one image file (the types
    // the image readers know and "JPG"), opened in the folder, with the prompt "Choose Image:" and
    // the name field preset to the name. The completion gets the chosen path; a cancelled sheet
    // calls nothing.
    static void chooseImageFile(QWidget *window, const QString &folder, const QString &name,
                                std::function<void(const QString &path)> completion);
};

} // namespace qz::editors
