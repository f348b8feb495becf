/*
 * Fills in, clears and copies the settings of an item the caller owns, and brings picture files
 * from disk into it. The class holds no state of its own, so each step depends just on its
 * arguments. For a picture, chooseImageFile yields a path, loadGraphicFile turns it into an image
 * with a size in points, and storeGraphicFile records that result. Splitting reading from storing
 * lets a caller drop an unreadable file with the item unchanged.
 */
#include "app/editors/ArtPanelSteps.h"

#include "app/editors/WMK4Editor.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QWidget>

#include <cmath>

namespace qz::editors {

namespace {

const QString kGraphicsWidth = QStringLiteral("graphicsWidth");
const QString kGraphicsHeight = QStringLiteral("graphicsHeight");

// Undoes the rounding of a resolution stored as whole pixels per metre. 72 dpi is stored as 2835,
// which reads back as 72.009 and becomes 72 here, while 72.3 is returned unchanged.
double wholeWhenClose(double resolution)
{
    const double whole = std::round(resolution);
    return std::abs(resolution - whole) < 0.05 ? whole : resolution;
}

} // namespace

void ArtPanelSteps::addMissingColours(ObservableItem &item)
{
    QVariantMap colours;
    // The test looks for the colour string's own key, as keyFor builds it, not for the plain
    // property name. Missing colours are gathered in a map first, so the item receives them in one
    // call.
    if (!item.contains(RGBAColorString::keyFor(kLTViewWmkPropertyDropshadowColor)))
        QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyDropshadowColor, RgbaColor::rgb(1, 1, 0, 1), colours);
    if (!item.contains(RGBAColorString::keyFor(kLTViewWmkPropertyBackgroundColor)))
        QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyBackgroundColor,
                                                 RgbaColor::grey(2.0 / 3.0, 0.3), colours);
    item.setValuesForKeys(colours);
}

void ArtPanelSteps::applyDefaultScale(ObservableItem &item)
{
    const qint64 scaleType = item.value(kLTViewWmkPropertyScaleType).toLongLong();
    const bool hasScale = item.contains(kLTViewWmkPropertyScale);
    // A missing scale type also reads as 0. With type 0 a scale that is present stays, even if it
    // is 0.
    if (scaleType == 0 && hasScale)
        return;
    // Type 2 with a scale of 0.3 gets 5, because the integer value is 0; type 1 with no scale gets
    // 25; type 1 with a scale of 40 is left alone.
    if (!hasScale || item.value(kLTViewWmkPropertyScale).toLongLong() == 0)
        item.setValue(kLTViewWmkPropertyScale, qint64(scaleType == 2 ? 5 : 25));
}

void ArtPanelSteps::removeKeys(ObservableItem &item, const QStringList &keys)
{
    for (const QString &key : keys)
        item.setValue(key, QVariant());
}

QVariantMap ArtPanelSteps::documentWithItem(QVariantMap document, const ObservableItem &item)
{
    QVariantList items = document.value(kWmkDocItems).toList();
    // A document without items needs a placeholder, since index 0 of an empty list must not be
    // accessed. Items after the first are kept.
    if (items.isEmpty())
        items.append(QVariant());
    items[0] = item.values();
    document.insert(kWmkDocItems, items);
    return document;
}

QWidget *ArtPanelSteps::browserImage(WMK4Editor *editor)
{
    // The search starts at the editor's top-level window, so the browser may lie outside the
    // editor widget itself.
    QWidget *window = editor ? editor->window() : nullptr;
    return window ? window->findChild<QWidget *>(QStringLiteral("browserImage")) : nullptr;
}

void ArtPanelSteps::showBrowserImage(WMK4Editor *editor)
{
    if (QWidget *browser = browserImage(editor))
        browser->show();
}

const QStringList &ArtPanelSteps::tagKeys()
{
    // Built once on the first call; callers share the list by reference.
    static const QStringList keys{kAuthorTag_iOSMetaData, kCopyrightTag_iOSMetaData, kKeywordTag_iOSMetaData,
                                  kCommentTag_iOSMetaData, kNameTag_iOSMetaData};
    return keys;
}

const QStringList &ArtPanelSteps::arcKeys()
{
    static const QStringList keys{QStringLiteral("textArcSizeToFit_iOS"), QStringLiteral("textArcAngle0_iOS"),
                                  QStringLiteral("textArcRadius_iOS")};
    return keys;
}

const QStringList &ArtPanelSteps::textKeys()
{
    static const QStringList keys{kWmkItemTextUTF8, kLTViewWmkPropertyTextFontName, kLTViewWmkPropertyTextFontSize,
                                  kWmkItemTextAlignmentIOS, kLTViewWmkPropertyTextAlignment};
    return keys;
}

std::optional<ArtPanelSteps::GraphicFile> ArtPanelSteps::loadGraphicFile(const QString &path, QString *error)
{
    // The size cap applies while reading, before a decoder sees the data, and a failed read leaves
    // its reason in error.
    const std::optional<QByteArray> bytes = files::readBoundedFile(path, files::kGraphicCap, error);
    if (!bytes)
        return std::nullopt;
    const std::unique_ptr<ImageSource> source = ImageSource::createWithData(*bytes);
    // There may be no source at all, or one without pictures; both end as a null image and take
    // the failure path below.
    const QImage image = source && source->count() > 0 ? source->createImageAtIndex(0) : QImage();
    if (image.isNull()) {
        if (error)
            *error = source ? source->errorString() : QStringLiteral("The file is no image.");
        return std::nullopt;
    }
    // A non-null image can come only from a non-null source, so the source is used here without
    // another test.
    const QVariantMap properties = source->propertiesAtIndex(0);
    const double dpiX = wholeWhenClose(properties.value(kCGImagePropertyDPIWidth, 72.0).toDouble());
    const double dpiY = wholeWhenClose(properties.value(kCGImagePropertyDPIHeight, 72.0).toDouble());
    GraphicFile file;
    file.image = image;
    // Each axis uses its own resolution: 600 x 300 pixels at 144 dpi give 300 x 150 points. A
    // resolution of zero or less counts as 72, which also avoids a division by zero.
    file.points = QSizeF(image.width() * 72.0 / (dpiX > 0 ? dpiX : 72.0), image.height() * 72.0 / (dpiY > 0 ? dpiY : 72.0));
    return file;
}

void ArtPanelSteps::storeGraphicFile(ObservableItem &item, const QString &path, const GraphicFile &file)
{
    item.setValuesForKeys({{kWmkItemGraphicsPath, paths::abbreviateWithTilde(path)},
                           {kGraphicsHeight, file.points.height()},
                           {kGraphicsWidth, file.points.width()}});
}

void ArtPanelSteps::chooseImageFile(QWidget *window, const QString &folder, const QString &name,
                                    std::function<void(const QString &)> completion)
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    patterns << QStringLiteral("*.JPG");
    // Duplicates are compared with case, so "*.jpg" and "*.JPG" can both stay in the filter.
    patterns.removeDuplicates();
    const QString filter = QCoreApplication::translate("ArtPanelSteps", "Images (%1)").arg(patterns.join(QLatin1Char(' ')));

    auto *dialog = new QFileDialog(window, QString(), folder, filter);
    // Nothing here keeps the dialog, so it deletes itself on closing. The connection below holds
    // the completion and goes with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setLabelText(QFileDialog::Accept, QCoreApplication::translate("ArtPanelSteps", "Choose Image:"));
    if (!name.isEmpty())
        dialog->selectFile(name);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [completion = std::move(completion)](const QString &path) {
        if (!path.isEmpty())
            completion(path);
    });
    // Returns at once; the chosen path reaches the caller only through the completion.
    dialog->open();
}

} // namespace qz::editors
