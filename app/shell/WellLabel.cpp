/*
 * Draws the label images of the two wells off screen and works out what they say. For the input
 * well, summarise() counts the existing paths and collects icon families, inputSummaryText() turns
 * the counts into a line, and makeInputLabel() draws both with a large pale background word.
 * makeOutputLabel() chooses between two layouts by whether the output folder exists. Both start
 * from labelSize() and return a null image when no bitmap context can be made. The icon cache is a
 * plain static hash without a lock, so labels must be drawn by one thread at a time.
 */
#include "app/shell/WellLabel.h"

#include "app/desktop/DesktopIconTheme.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/FolderCheckMsg.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/graphics/CgContext.h"
#include "platform/text/AttributedString.h"
#include "platform/typesetter/Framesetter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

namespace qz::shell {

namespace {

// Must stay equal to the inset WellLabelView paints with: the view draws the image into its frame
// less that inset, so a different value here would make it scale the label.
constexpr int kInset = 5;

// The paragraph style is set for centred text only; otherwise the default of TextAttributes stays.
TextAttributes textStyle(const QString &font, double size, const RgbaColor &colour, const TextShadow &shadow,
                         bool centred)
{
    TextAttributes a;
    a.font = TextFont{font, size};
    a.foregroundColor = colour;
    a.drawingColor = colour;
    a.shadow = shadow;
    if (centred)
        a.paragraphStyle = ParagraphStyle{TextAlignment::Center};
    return a;
}

// The system font: what the desktop draws user-interface text in.
const QString kSystemFont = QStringLiteral("Helvetica");

// The styles, made once for the process.
const TextAttributes &summaryStyle()
{
    static const TextAttributes style =
        textStyle(kSystemFont, 14, RgbaColor::grey(0, 1), TextShadow{QSizeF(2, -2), 3, std::nullopt}, false);
    return style;
}

const TextAttributes &centredSummaryStyle()
{
    static const TextAttributes style =
        textStyle(kSystemFont, 14, RgbaColor::grey(0, 1), TextShadow{QSizeF(2, -2), 3, std::nullopt}, true);
    return style;
}

const TextAttributes &inputBackgroundStyle()
{
    static const TextAttributes style = textStyle(QStringLiteral("Impact"), 64, RgbaColor::grey(0.5, 0.1),
                                                  TextShadow{QSizeF(0, -3), 4, std::nullopt}, true);
    return style;
}

// The output well's text has the centred summary's look.
const TextAttributes &outputTextStyle()
{
    return centredSummaryStyle();
}

const TextAttributes &outputBackgroundStyle()
{
    static const TextAttributes style = textStyle(QStringLiteral("Impact"), 66, RgbaColor::grey(0.5, 0.1),
                                                  TextShadow{QSizeF(0, -5), 5, std::nullopt}, true);
    return style;
}

// Lays the text out as one frame within the rectangle, in the y-up coordinates of the context. The
// shadow option is turned on because the styles above carry their shadow as a text attribute.
void drawText(CgContext &context, const QString &text, const TextAttributes &style, const QRectF &rect)
{
    const TextFrame frame = Framesetter(AttributedString(text, style)).createFrame(rect);
    TextDrawOptions options;
    options.shadowAttributes = true;
    frame.draw(context, options);
}

void fill(CgContext &context, const QColor &colour, double width, double height)
{
    context.setFillColor(colour);
    context.fillRect(QRectF(0, 0, width, height));
}

const QColor kYellow = QColor::fromRgbF(1, 1, 0);
const QColor kLightGrey = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);

// Looks the icon up by the MIME type of the file name. MatchExtension goes by the name alone, so a
// made-up name such as x.jpg needs no file on disk. The type's own icon is tried first, then its
// generic one, then fallbackName; an empty fileName goes straight to the fallback.
QImage themeIcon(const QString &fileName, const QString &fallbackName)
{
    useDesktopIconTheme();
    QIcon icon;
    if (!fileName.isEmpty()) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    if (icon.isNull() && !fallbackName.isEmpty())
        icon = desktopThemeIcon(fallbackName);   // logs a missing one
    else if (icon.isNull())
        QZ_LOG(lcShell) << QStringLiteral("No icon in the icon theme for \"%1\" (package adwaita-icon-theme)").arg(fileName);
    return iconImage(icon, WellLabel::kIconSize);
}

// Scales to fit the icon square with the proportions kept: a 64 x 48 picture becomes 32 x 24. An
// unreadable file gives a null image, which icon() does not cache.
QImage resourceIcon(const QString &name)
{
    const QString path = wmkResourcePaths::resourcesFolder() + QStringLiteral("/images/") + name + QStringLiteral(".png");
    QImage image(path);
    if (image.isNull()) {
        QZ_LOG(lcShell) << QStringLiteral("Cannot read the application image %1").arg(path);
        return image;
    }
    return image.scaled(WellLabel::kIconSize, WellLabel::kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Expects the extension without its dot, as QFileInfo::suffix() gives it: "JPG" is lowered to
// "jpg" and gives Jpeg, while ".jpg" matches nothing and gives None.
WellLabel::IconFamily WellLabel::iconFamilyForExtension(const QString &extension)
{
    const QString ext = extension.toLower();
    static const QList<std::pair<QStringList, IconFamily>> families = {
        {{QStringLiteral("jpg"), QStringLiteral("jpeg")}, IconFamily::Jpeg},
        {{QStringLiteral("cr2"), QStringLiteral("dng"), QStringLiteral("sr2"), QStringLiteral("arw"), QStringLiteral("mos"),
          QStringLiteral("erf"), QStringLiteral("dcr")},
         IconFamily::Raw},
        {{QStringLiteral("nef"), QStringLiteral("nrw")}, IconFamily::Nef},
        {{QStringLiteral("tif"), QStringLiteral("tiff")}, IconFamily::Tiff},
        {{QStringLiteral("png")}, IconFamily::Png},
        {{QStringLiteral("psd")}, IconFamily::Psd},
        {{QStringLiteral("jp2")}, IconFamily::Jp2},
        {{QStringLiteral("gif")}, IconFamily::Gif},
    };
    for (const auto &[extensions, family] : families) {
        if (extensions.contains(ext))
            return family;
    }
    return IconFamily::None;
}

// Loads an icon at its first use and keeps it for the life of the process, so a later change of
// the desktop theme does not show in icons already loaded.
QImage WellLabel::icon(IconFamily family)
{
    static QHash<int, QImage> cache;
    const auto found = cache.constFind(int(family));
    if (found != cache.constEnd())
        return *found;
    QImage image;
    switch (family) {
    case IconFamily::None:
        return QImage();
    case IconFamily::Jpeg: image = themeIcon(QStringLiteral("x.jpg"), QString()); break;
    case IconFamily::Raw: image = resourceIcon(QStringLiteral("RAW")); break;
    case IconFamily::Nef: image = resourceIcon(QStringLiteral("NEF")); break;
    case IconFamily::Tiff: image = themeIcon(QStringLiteral("x.tif"), QString()); break;
    case IconFamily::Png: image = themeIcon(QStringLiteral("x.png"), QString()); break;
    case IconFamily::Psd: image = themeIcon(QStringLiteral("x.psd"), QStringLiteral("image-x-generic")); break;
    case IconFamily::Jp2: image = themeIcon(QStringLiteral("x.jp2"), QStringLiteral("image-x-generic")); break;
    case IconFamily::Gif: image = themeIcon(QStringLiteral("x.gif"), QString()); break;
    case IconFamily::OpenFolder: image = themeIcon(QString(), QStringLiteral("folder-open")); break;
    }
    // Only images that were found are cached; a missing one is looked for, and logged, again at
    // the next call.
    if (!image.isNull())
        cache.insert(int(family), image);
    return image;
}

// Paths that do not exist count as neither file nor folder, and folders are not opened. A file of
// an unknown type is counted but adds no icon. Existing paths a.jpg, b.NEF, c.jpeg and one folder
// give 3 files, 1 folder and the icons Jpeg, Nef, OpenFolder.
WellLabel::InputSummary WellLabel::summarise(const QStringList &paths)
{
    InputSummary summary;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        if (info.isDir()) {
            ++summary.folders;
            continue;
        }
        ++summary.files;
        const IconFamily family = iconFamilyForExtension(info.suffix());
        if (family != IconFamily::None && !summary.icons.contains(family))
            summary.icons.append(family);
    }
    // Added after the loop so that the folder comes last wherever it stood among the paths, and
    // once however many folders there are.
    if (summary.folders > 0)
        summary.icons.append(IconFamily::OpenFolder);
    return summary;
}

// A negative processCount leaves out the images: 2 folders and 1 file give "Input: 2 folders & 1
// file". With a count of 5 and no filter the same input gives "2 folders & 1 file, 5 images to
// process."; with the filter the end reads "with filtering on 5 images to process." When neither
// files nor folders were counted, the last return of each branch reports 0 files.
QString WellLabel::inputSummaryText(const InputSummary &s, qint64 processCount, bool filterOn)
{
    const bool one = processCount == 1;
    const QString processText = filterOn ? (one ? tr("with filtering on %1 image to process.") : tr("with filtering on %1 images to process."))
                                               .arg(processCount)
                                         : (one ? tr("%1 image to process.") : tr("%1 images to process.")).arg(processCount);
    const QString fileWord = s.files == 1 ? tr("file") : tr("files");
    const QString folderWord = s.folders == 1 ? tr("folder") : tr("folders");
    if (processCount < 0) {
        if (s.folders > 0 && s.files > 0)
            return tr("Input: %1 %2 & %3 %4").arg(s.folders).arg(folderWord).arg(s.files).arg(fileWord);
        if (s.folders > 0)
            return tr("Input: %1 %2").arg(s.folders).arg(folderWord);
        return tr("Input: %1 %2").arg(s.files).arg(fileWord);
    }
    // The two-argument arg() fills the two places still open, %4 and %5, in one pass.
    if (s.folders > 0 && s.files > 0)
        return tr("%1 %2 & %3 %4, %5").arg(s.folders).arg(folderWord).arg(s.files).arg(fileWord, processText);
    if (s.folders > 0)
        return tr("%1 %2 %3").arg(s.folders).arg(folderWord, processText);
    return tr("%1 %2 %3").arg(s.files).arg(fileWord, processText);
}

// A frame of 400 x 84 gives 390 x 74. The lower bound of 1 keeps a frame of 10 points or less from
// asking for an empty or negative bitmap.
QSize WellLabel::labelSize(const QSize &frameSize)
{
    return QSize(std::max(1, frameSize.width() - 2 * kInset), std::max(1, frameSize.height() - 2 * kInset));
}

// Lays the icons in a row that ends 8 points before the right edge, every second one raised by a
// quarter of its size. For a width of 390 and 3 icons, x starts at 390 - 96 - 8 = 286 and runs
// 286, 318, 350, with y at 4, 12, 4. A row too long for the image starts left of it: 5 icons in a
// width of 150 start at -18.
QList<QRect> WellLabel::inputIconRects(const QSize &imageSize, int count)
{
    QList<QRect> rects;
    int x = imageSize.width() - count * kIconSize - 8;
    for (int i = 0; i < count; ++i) {
        const int y = (i % 2 == 0) ? 4 : 4 + kIconSize / 4;
        rects.append(QRect(x, y, kIconSize, kIconSize));
        x += kIconSize;
    }
    return rects;
}

QImage WellLabel::makeInputLabel(const QSize &frameSize, const QStringList &paths, qint64 processCount, bool filterOn)
{
    const QSize size = labelSize(frameSize);
    auto context = CgContext::createBitmap(size.width(), size.height());
    if (!context)
        return QImage();
    const double width = size.width();
    const double height = size.height();
    const QString backgroundWord = tr("I    N    P    U    T");

    if (paths.isEmpty()) {
        fill(*context, kYellow, width, height);
        // With y pointing up, this rectangle reaches from 10 to height + 20, past the top edge of
        // the image, which sets the large word higher than a rectangle of the image's own size
        // would.
        drawText(*context, backgroundWord, inputBackgroundStyle(), QRectF(0, 10, width, height + 10));
        drawText(*context, tr("Drop Input Images/Folders Here.\nor\nClick to Select."), centredSummaryStyle(),
                 QRectF(0, -4, width, height));
        return context->makeImage();
    }

    const InputSummary summary = summarise(paths);
    const QString text = inputSummaryText(summary, processCount, filterOn);
    // DestinationOver puts the icons behind what is already drawn, so the text stays readable over
    // them. That needs a background without a fill: behind the opaque yellow used for a count of 0
    // the icons would vanish, so that case switches to SourceAtop and draws them on top.
    CgBlendMode iconMode = CgBlendMode::DestinationOver;
    if (processCount == 0) {
        fill(*context, kYellow, width, height);
        iconMode = CgBlendMode::SourceAtop;
    }
    drawText(*context, backgroundWord, inputBackgroundStyle(), QRectF(0, 10, width, height + 10));
    drawText(*context, text, summaryStyle(), QRectF(2, -4, width - 4, height));

    const QList<QRect> rects = inputIconRects(size, int(summary.icons.size()));
    // The blend mode and alpha set for the icons are undone by restoreGState() below.
    context->saveGState();
    context->setBlendMode(iconMode);
    context->setAlpha(1.0);
    for (qsizetype i = 0; i < summary.icons.size(); ++i) {
        const QImage image = icon(summary.icons.at(i));
        // An icon that cannot be found leaves a gap, since the rectangles were laid out for the
        // full number of families.
        if (!image.isNull())
            context->drawImage(rects.at(i), image);
    }
    context->restoreGState();
    return context->makeImage();
}

// An empty setting, or one that does not name an existing folder, gets the yellow invitation; an
// existing folder gets the grey label. The check uses the local path, while the text shows the
// setting itself, shortened by getFixedSandboxPath().
QImage WellLabel::makeOutputLabel(const QSize &frameSize, const QString &outputFolder)
{
    const QSize size = labelSize(frameSize);
    auto context = CgContext::createBitmap(size.width(), size.height());
    if (!context)
        return QImage();
    const double width = size.width();
    const double height = size.height();
    const QString backgroundWord = tr("O   U   T   P   U   T");
    const QString local = folderCheckMsg::localPathOf(outputFolder);

    if (!outputFolder.isEmpty() && QFileInfo(local).isDir()) {
        fill(*context, kLightGrey, width, height);
        drawText(*context, backgroundWord, outputBackgroundStyle(), QRectF(0, 10, width, height + 16));
        drawText(*context, tr("Location: %1").arg(getFixedSandboxPath(outputFolder)), outputTextStyle(),
                 QRectF(2, -3, width - 4, height));
        // The leading line break, and a rectangle whose top is at height - 28 rather than height -
        // 3, put this line below the location.
        drawText(*context, tr("\nDrop Folder Here or Click Here To Set Folder"), outputTextStyle(),
                 QRectF(2, -28, width - 4, height));
    } else {
        fill(*context, kYellow, width, height);
        drawText(*context, backgroundWord, outputBackgroundStyle(), QRectF(0, 10, width, height + 16));
        drawText(*context, tr("Click to Set Output Folder\nor\nDrop Output Folder Here"), outputTextStyle(),
                 QRectF(2, -4, width - 4, height));
    }
    return context->makeImage();
}

// Cuts the container part out and joins what stands before and after it; a path without that part
// comes back unchanged. The result is for showing only, as the shortened path need not exist on
// disk.
QString WellLabel::getFixedSandboxPath(const QString &path)
{
    QString shown = path;
    shown.remove(QStringLiteral("Library/Containers/com.corvanta.quazelpro/Data/"));
    return shown;
}

} // namespace qz::shell
