#pragma once

// The label images of the two drop wells, drawn with the y-up drawing context into an image the
// size of the well's frame inset by 5 points on each side.
//
// The input label summarises a list of paths: how many folders and files exist, the icons of the
// image families found (first file of each family, in order of appearance, then the open folder
// when a folder was counted) and, once known, how many images there are to process. The output
// label shows where the outputs go, or invites the user to choose a folder.

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qz::shell {

class WellLabel
{
    Q_DECLARE_TR_FUNCTIONS(WellLabel)

public:
    // Icon families of the input label, in the order their extensions are checked.
    enum class IconFamily { None, Jpeg, Raw, Nef, Tiff, Png, Psd, Jp2, Gif, OpenFolder };

    // The icon side length, as the desktop's generic document icon is drawn.
    static constexpr int kIconSize = 32;

    // The family of a file from its extension (any case); None for any other extension.
    static IconFamily iconFamilyForExtension(const QString &extension);
    // The icon of a family at kIconSize: our own images for RAW and NEF, the icon theme's icon of
    // the file type for the others, the theme's open folder. Null (with a log line) when the icon
    // cannot be found.
    static QImage icon(IconFamily family);

    // What the input label counts in a list of paths.
    struct InputSummary {
        int folders = 0;
        int files = 0;
        QList<IconFamily> icons;   // in drawing order, the open folder last
    };
    static InputSummary summarise(const QStringList &paths);

    // The summary line of the input label (processCount -1: not known yet).
    static QString inputSummaryText(const InputSummary &summary, qint64 processCount, bool filterOn);

    // The input label for a frame of the size (the image is the frame inset by 5 on each side).
    static QImage makeInputLabel(const QSize &frameSize, const QStringList &paths, qint64 processCount, bool filterOn);
    // The output label for the output folder setting.
    static QImage makeOutputLabel(const QSize &frameSize, const QString &outputFolder);
    // Where the icons of n icons are drawn in the input label (y up from the image's bottom row).
    static QList<QRect> inputIconRects(const QSize &imageSize, int count);

    // The path for display, without the sandbox container part.
    static QString getFixedSandboxPath(const QString &path);

    // The image size of a frame: inset by 5 on each side, at least 1 x 1.
    static QSize labelSize(const QSize &frameSize);
};

} // namespace qz::shell
