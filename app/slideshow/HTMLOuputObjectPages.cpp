// The page builders of the slide show: the main template, one object per image and the written
// page with its resources.

#include "app/slideshow/HTMLOuputObject.h"

#include "app/desktop/OpenAddress.h"
#include "app/slideshow/SlideShowLog.h"
#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/ui/UserInteraction.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <optional>

namespace qz::shell {

namespace {

const QString kTitleTag = QStringLiteral("[SLIDE:Title]");
const QString kHeaderTag = QStringLiteral("[SLIDE:Header]");
const QString kFooterTag = QStringLiteral("[SLIDE:Footer]");
const QString kObjectsTag = QStringLiteral("[SLIDE:Objects]");
const QString kImagePathTag = QStringLiteral("[SLIDE:ImagePath]");
const QString kCaptionTag = QStringLiteral("[SLIDE:Caption]");
const QString kObjectTextTag = QStringLiteral("[SLIDE:ObjectText]");

// A text with its text tags replaced, for a slot that takes no markup: the whole result is escaped.
QString plainSlot(const QString &text, const QString &fileName, const QVariantMap *theFile,
                  const DrawWatermarkMetaDataSubstitution &drawing)
{
    qz::AttributedString replaced(text);
    drawing.applyMetaData(fileName, theFile, &replaced);
    return replaced.string().toHtmlEscaped();
}

// A text with its text tags replaced, for a slot that takes the user's markup: the text is cut into
// innermost bracketed pieces ("<...>", with a comma directly behind), each piece goes through the tag
// substitution alone, and a piece that substitution changed is a value and is escaped. Everything
// else, the user's own tags included, stays as written.
QString markupSlot(const QString &text, const QString &fileName, const QVariantMap *theFile,
                   const DrawWatermarkMetaDataSubstitution &drawing)
{
    QString out;
    qsizetype at = 0;
    const qsizetype length = text.size();
    while (at < length) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), at);
        const qsizetype open = close < 0 ? -1 : text.lastIndexOf(QLatin1Char('<'), close);
        if (open < at) {
            // No bracketed piece left (or a '>' without its '<'): the rest up to there is plain text.
            const qsizetype end = close < 0 ? length : close + 1;
            out += QStringView(text).mid(at, end - at);
            at = end;
            continue;
        }
        out += QStringView(text).mid(at, open - at);
        qsizetype end = close + 1;
        if (end < length && text.at(end) == QLatin1Char(','))
            ++end;
        const QString piece = text.mid(open, end - open);
        qz::AttributedString replaced(piece);
        drawing.applyMetaData(fileName, theFile, &replaced);
        out += replaced.string() == piece ? piece : replaced.string().toHtmlEscaped();
        at = end;
    }
    return out;
}

bool hasGroup(const QVariantMap &metadata, const QString &key)
{
    const QVariant group = metadata.value(key);
    return group.typeId() == QMetaType::QVariantMap && !group.toMap().isEmpty();
}

// Copies a folder with its regular files and sub-folders; links are not followed. Fails when the
// source is not a folder or the destination exists already.
bool copyFolder(const QString &source, const QString &destination, QString *error)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir() || sourceInfo.isSymLink()) {
        *error = QStringLiteral("The folder %1 doesn't exist.").arg(source);
        return false;
    }
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
        *error = QStringLiteral("%1 couldn't be copied because an item with the same name already exists.")
                     .arg(destination);
        return false;
    }
    if (!QDir().mkpath(destination)) {
        *error = QStringLiteral("Cannot create the folder %1.").arg(destination);
        return false;
    }
    const QDir sourceDir(source);
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString target = destination + QLatin1Char('/') + sourceDir.relativeFilePath(entry.filePath());
        if (entry.isSymLink()) {
            QZ_LOG(lcSlideShow) << QStringLiteral("slide show resources: not copying the link %1").arg(entry.filePath());
        } else if (entry.isDir()) {
            if (!QDir().mkpath(target)) {
                *error = QStringLiteral("Cannot create the folder %1.").arg(target);
                return false;
            }
        } else if (entry.isFile()) {
            const std::optional<QByteArray> bytes = qz::files::readBoundedFile(entry.filePath(), qz::files::kDocumentCap, error);
            if (!bytes)
                return false;
            QString reason;
            if (!qz::files::writeFile(target, *bytes, &reason)) {
                *error = QStringLiteral("%1 cannot be written: %2").arg(target, reason);
                return false;
            }
        }
    }
    return true;
}

} // namespace

void HTMLOuputObject::slideApplyToMainTempalteTitle(const std::optional<QString> &title,
                                                    const std::optional<QString> &header,
                                                    const std::optional<QString> &footer,
                                                    const DrawWatermarkMetaDataSubstitution &drawingWith)
{
    const QString fileName = htmlOutputFileName.value_or(QString());
    if (slideMain) {
        slideMain->replace(kTitleTag, plainSlot(title.value_or(QString()), fileName, nullptr, drawingWith),
                           Qt::CaseInsensitive);
        slideMain->replace(kHeaderTag, markupSlot(header.value_or(QString()), fileName, nullptr, drawingWith),
                           Qt::CaseInsensitive);
        slideMain->replace(kFooterTag, markupSlot(footer.value_or(QString()), fileName, nullptr, drawingWith),
                           Qt::CaseInsensitive);
    }
    slideShowObjects = QString();
}

void HTMLOuputObject::makeHtmlObject(const QString &imagePath, const QVariantMap *metaDataForCurrentFile,
                                     const DrawWatermarkMetaDataSubstitution &drawingWith)
{
    if (!slideMain || !slideObject)
        return;
    const QString fileName = QFileInfo(imagePath).fileName();
    const QString caption = slideObjectCaption.value_or(htmlObjectCaption.value_or(QString()));
    const QString objectText = slideObjectText.value_or(htmlObjectText.value_or(QString()));

    const QVariantMap &metadata = drawingWith.mMetadata;
    const bool hasMetadata = hasGroup(metadata, kCGImagePropertyTIFFDictionary)
                             || hasGroup(metadata, kCGImagePropertyExifDictionary)
                             || hasGroup(metadata, kCGImagePropertyExifAuxDictionary)
                             || hasGroup(metadata, kCGImagePropertyIPTCDictionary);

    QString object = *slideObject;
    object.replace(kImagePathTag, imagePath.toHtmlEscaped());
    object.replace(kCaptionTag, plainSlot(caption, fileName, metaDataForCurrentFile, drawingWith), Qt::CaseInsensitive);
    object.replace(kObjectTextTag,
                   hasMetadata ? markupSlot(objectText, fileName, metaDataForCurrentFile, drawingWith) : QString(),
                   Qt::CaseInsensitive);
    slideShowObjects = slideShowObjects.value_or(QString()) + object;
}

bool HTMLOuputObject::saveHTMLtoFile(const QString &folder)
{
    if (!slideMain || !slideShowObjects)
        return false;
    QString page = *slideMain;
    page.replace(kObjectsTag, *slideShowObjects);

    const QString pagePath = QDir(folder).filePath(kPageFileName);
    QString error;
    const bool written = qz::files::writeFile(pagePath, page.toUtf8(), &error);
    if (!written) {
        QZ_LOG(lcSlideShow) << QStringLiteral("\n\nslide show saving error: %1: %2").arg(pagePath, error);
        qz::ui::beep();
    }

    const QString name = slideName.value_or(QString());
    const QString source = qz::paths::expandTilde(resourcesPath(name));
    const QString destination = QDir(folder).filePath(QFileInfo(QDir::cleanPath(source)).fileName());
    QString copyError;
    if (!copyFolder(QDir::cleanPath(source), destination, &copyError)) {
        QZ_LOG(lcSlideShow) << QStringLiteral("\n\nslide show copy resources error: %1").arg(copyError);
        qz::ui::beep();
    }

    // Only a page written now is opened: a failed write would show an earlier page as the new one.
    if (written)
        openAddress(QUrl::fromLocalFile(QFileInfo(pagePath).absoluteFilePath()));
    return written;
}

} // namespace qz::shell
