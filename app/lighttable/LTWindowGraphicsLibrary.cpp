// The user's graphics library ("Images" in the support folder): adding a chosen picture to it as a
// new item, and making a chosen picture the picture of the selected items.
//
// A picture goes into the library under its own name. When a different file of that name is there
// already, the picture is copied under a free name ("logo 2.png"): an item always shows the picture
// that was chosen for it, and no library file is ever overwritten. A file with the same bytes is
// used as it is, so adding one picture twice copies it once.

#include "app/lighttable/LTWindowController.h"

#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LightTableLog.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/shell/qzProcessSupportMenus.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "platform/ui/UserInteraction.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qz::lighttable {

namespace {

const QString kGraphicsPathKey = QStringLiteral("graphicsPath");
const QString kGraphicsWidthKey = QStringLiteral("graphicsWidth");
const QString kGraphicsHeightKey = QStringLiteral("graphicsHeight");

// A chosen picture as read for the library: its size in points, or why it cannot be read.
struct ChosenPicture {
    std::optional<QSizeF> size;
    QString error;
};

ChosenPicture readPicture(const QString &path)
{
    ChosenPicture picture;
    picture.size = qz::shell::qzProcessSupportMenus::pictureSizeInPoints(path);
    if (picture.size)
        return picture;
    if (!QFileInfo(path).isFile())
        picture.error = QStringLiteral("%1 is not a file").arg(path);
    else if (ImageSource::createWithFile(path, &picture.error))
        picture.error = QStringLiteral("%1 holds no picture").arg(path);
    // else the reader's own reason
    return picture;
}

// A size in whole points, rounded as the canvas and the graphic menu round it (a picture of 1024
// pixels at 72 dpi stored per metre stays 1024 points wide).
quint64 wholePoints(double points)
{
    return quint64(std::max(0L, std::lround(points)));
}

bool hasNoSize(const QSizeF &size)
{
    return !(size.width() > 0) || !(size.height() > 0);
}

// True when both regular files hold the same bytes.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 256 * 1024;
    while (!first.atEnd()) {
        const QByteArray one = first.read(kChunk);
        if (one.isEmpty() || one != second.read(kChunk))
            return false;
    }
    return second.atEnd();
}

// "name.ext", "name 2.ext", "name 3.ext", ... in the folder.
QString candidateName(const QFileInfo &chosen, int number)
{
    if (number < 2)
        return chosen.fileName();
    const QString base = chosen.completeBaseName();
    const QString suffix = chosen.suffix();
    return suffix.isEmpty() || base.isEmpty() ? QStringLiteral("%1 %2").arg(chosen.fileName()).arg(number)
                                              : QStringLiteral("%1 %2.%3").arg(base).arg(number).arg(suffix);
}

// Where the chosen file is in the library: a file of its name (or a numbered one) with its bytes,
// else a copy made under the first free name. Empty when the copy failed (logged).
QString placeInLibrary(const QString &chosen, const QString &library, const QString &logHead = QString())
{
    if (!QDir().mkpath(library))
        QZ_LOG(lcLightTableEditor) << QStringLiteral("the graphics library %1 cannot be made").arg(library);
    const QFileInfo source(chosen);
    QString destination = QDir(library).filePath(source.fileName());
    if (!logHead.isEmpty())
        QZ_LOG(lcLightTableEditor) << logHead.arg(chosen, destination);
    for (int number = 1; number < 10000; ++number) {
        destination = QDir(library).filePath(candidateName(source, number));
        const QFileInfo there(destination);
        if (there.exists() || there.isSymLink()) {
            if (there.isFile() && sameBytes(chosen, destination))
                return destination;
            continue;
        }
        // Read as a document's picture is, so that the library holds only what can be drawn.
        QString reason;
        const std::optional<QByteArray> bytes = files::readRegularFile(chosen, files::kGraphicCap, &reason);
        if (bytes && files::writeFile(destination, *bytes, &reason))
            return destination;
        QZ_LOG(lcLightTableEditor)
            << QStringLiteral("Error: %1\n\tcopying file %2\n\tto: %3").arg(reason, chosen, destination);
        return {};
    }
    QZ_LOG(lcLightTableEditor) << QStringLiteral("Error: no free name\n\tcopying file %1\n\tto: %2").arg(chosen, library);
    return {};
}

// The open panel's filter of the picture kinds the image layer reads.
QStringList readablePictureFilters()
{
    QStringList patterns;
    for (const QString &type : QuazelFiltering::imageSourceCopyTypes()) {
        if (!types::conformsTo(type, kUTTypeImage))
            continue;
        for (const QString &extension : types::extensions(type)) {
            const QString pattern = QStringLiteral("*.") + extension;
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    if (patterns.isEmpty())
        return {};
    return {QObject::tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

} // namespace

void LTWindowController::buildQuickGraphicMenu(QMenu *menu)
{
    // The menu builder keeps these first items when it rebuilds the menu; the second separator
    // only makes up their number (Qt shows neighbouring separators as one).
    menu->addAction(tr("Add Graphic"))->setEnabled(false);
    menu->addAction(tr("Add Graphic to Library\u2026"), this, [this] { addGraphicsToLibrary(); });
    menu->addAction(tr("Replace Graphic of Selected Items\u2026"), this, [this] { replaceGraphicsToLibrary(); });
    menu->addSeparator();
    menu->addSeparator();
    Q_ASSERT(menu->actions().size() == qz::shell::qzProcessSupportMenus::kKeptImageItems);
}

QString LTWindowController::choosePicture(const QString &title, const QStringList &nameFilters)
{
    if (m_pictureChooser)
        return m_pictureChooser(this, title, nameFilters);
    QFileDialog dialog(this, title, QDir::homePath());
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().last();
}

void LTWindowController::addGraphicsToLibrary()
{
    const QString chosen = choosePicture(tr("Add a picture to the graphics library"), readablePictureFilters());
    if (chosen.isEmpty())
        return;
    const ChosenPicture picture = readPicture(chosen);
    if (!picture.size) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("reading graphics failed: %1").arg(picture.error);
        qz::ui::beep();
        QZ_LOG(lcLightTableEditor) << QStringLiteral("unabled to read select graphics file: %1").arg(chosen);
        qz::ui::beep();
    } else if (hasNoSize(*picture.size)) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("unabled to read select graphics file: %1").arg(chosen);
        qz::ui::beep();
    } else {
        const QString destination = placeInLibrary(chosen, qz::shell::qzProcessSupportMenus::imageLibraryFolder(),
                                                   QStringLiteral("adding graphics: %1\n\tCopied to %2"));
        if (!destination.isEmpty()) {
            QVariantMap settings = settingsDefaults();
            settings.insert(kGraphicsPathKey, qz::paths::abbreviateWithTilde(destination));
            settings.insert(kGraphicsWidthKey, wholePoints(picture.size->width()));
            settings.insert(kGraphicsHeightKey, wholePoints(picture.size->height()));
            settings.insert(kLTViewWmkPropertyOpacity, 1.0);
            // Centred at its own size.
            settings.insert(kLTViewWmkPropertyLocation, quint64(4));
            settings.insert(kLTViewWmkPropertyOffsetX, 0.0);
            settings.insert(kLTViewWmkPropertyOffsetY, 0.0);
            settings.insert(kLTViewWmkPropertyScale, 0.0);
            settings.insert(kLTViewWmkPropertyScaleType, qint64(0));
            setWindowModified(true);
            m_lightTableView->addMark({QUrl::fromLocalFile(destination)}, settings);
        }
    }
    loadupImageMenuItems();
}

void LTWindowController::replaceGraphicsToLibrary()
{
    const QString chosen = choosePicture(tr("Replace the picture of the selected items"), {});
    if (!chosen.isEmpty()) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("replacing graphics: %1").arg(chosen);
        const ChosenPicture picture = readPicture(chosen);
        if (!picture.size || hasNoSize(*picture.size)) {
            QZ_LOG(lcLightTableEditor) << QStringLiteral("unabled to read select graphics file: %1").arg(chosen);
            qz::ui::beep();
        } else {
            const QString destination = placeInLibrary(chosen, qz::shell::qzProcessSupportMenus::imageLibraryFolder());
            if (!destination.isEmpty()) {
                const QList<ItemRef> slides = m_slidesArrayController->arrangedObjects();
                for (const qsizetype index : m_slidesArrayController->selectionIndexes()) {
                    const ItemRef &item = slides.at(index);
                    LTMaskLayer *layer = m_lightTableView->findObjectLayer(item.get());
                    if (!layer)
                        continue;
                    item->setValue(kGraphicsPathKey, qz::paths::abbreviateWithTilde(destination));
                    item->setValue(kGraphicsWidthKey, wholePoints(picture.size->width()));
                    item->setValue(kGraphicsHeightKey, wholePoints(picture.size->height()));
                    m_lightTableView->updateWatermarkLocationScaleOffset(layer, *item, true);
                    m_lightTableView->redrawLayer(layer);
                }
                // Even with nothing selected.
                setWindowModified(true);
            }
        }
    }
    loadupImageMenuItems();
}

} // namespace qz::lighttable
