// Reading watermark files and bringing documents into the watermark list.

#include "app/settings/wmkImportExport.h"

#include "app/settings/AppSettingsLog.h"
#include "app/settings/EmbeddableGraphic.h"
#include "app/settings/wmkImportExport_p.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkListController.h"
#include "engine/settings/wmkFormatUtils.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/BoundedFile.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>

namespace qz {

using qz::importexport::distinctGraphicPaths;
using qz::importexport::describeList;

namespace {

// The property-list format numbers of the log line.
constexpr int kFormatUnknown = 0;
// Used when the text parsed but its root is no dictionary; a text that does not parse is logged as
// unknown.
constexpr int kFormatXml = 100;
constexpr int kFormatBinary = 200;

// An absent key reads as "(null)" and a date as ISO text. The import also uses this for the name
// it hands to the missing-graphic question, so a document without a name appears there as
// "(null)".
QString textOf(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    return value.toString();
}

// The indexes 0 and 2 give "[0, 2]"; an empty selection gives "[]".
QString describeIndexes(const QList<qsizetype> &indexes)
{
    QStringList texts;
    for (const qsizetype index : indexes)
        texts.append(QString::number(index));
    return QStringLiteral("[") + texts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// The document with only the received graphics whose content is an image or vector art, as the
// export embeds them: a name ending in ".png" says nothing of what the bytes are. The others are
// logged and not written.
QVariantMap withReceivedGraphicsOnly(const QVariantMap &document)
{
    if (!document.contains(kWmkDocImbedded))
        return document;
    const QVariantList pairs = document.value(kWmkDocImbedded).toList();
    QVariantList graphics;
    // The list is flat: a name, then its bytes, then the next name. The bound i + 1 < size keeps
    // pairs.at(i + 1) in range, so of five entries the pairs 0-1 and 2-3 are looked at and the
    // unpaired fifth is dropped.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        if (qz::isEmbeddableGraphic(pairs.at(i + 1).toByteArray())) {
            graphics << pairs.at(i) << pairs.at(i + 1);
            continue;
        }
        QZ_LOG(lcAppSettings) << QStringLiteral("Skipped imbedded graphic %1: its content is neither an image nor vector art")
                                     .arg(pairs.at(i).toString());
    }
    // The filtered list goes into a copy; the document passed in keeps all its entries.
    QVariantMap filtered = document;
    filtered.insert(kWmkDocImbedded, graphics);
    return filtered;
}

// The summary line of an import (debug bit 0x1).
void logImportSummary(const QVariantMap &document, const QVariantList &items)
{
    QVariantList texts;
    for (const QVariant &entry : items) {
        const QVariantMap item = entry.toMap();
        // Equal texts count once: items with "A", "A" and "B" are reported as 2 text objects.
        if (item.contains(kLTViewWmkPropertyText) && !texts.contains(item.value(kLTViewWmkPropertyText)))
            texts.append(item.value(kLTViewWmkPropertyText));
    }
    const QStringList graphics = distinctGraphicPaths(document);
    const QString name = textOf(document.value(kWmkDocName));
    const QString uid = textOf(document.value(kWmkDocID));
    const QString format = textOf(document.value(kWmkDocVersion));
    const QString modified = textOf(document.value(kWmkDocLastModified));
    QString line;
    // The last branch also takes a document with neither texts nor graphics, which is reported
    // with a count of 0. All values go into one arg() call, which is why the count is turned into
    // text first: a "%2" inside a watermark's name is then left alone instead of being filled by a
    // later argument.
    if (!texts.isEmpty() && !graphics.isEmpty()) {
        line = QStringLiteral("Importing Watermark: '%1'\n\tuid: %2 - Format: %3 - Last Modified: %4\n"
                              "Contains: %5 text objects and Uses the following graphics: %6")
                   .arg(name, uid, format, modified, QString::number(texts.size()), describeList(graphics));
    } else if (!graphics.isEmpty()) {
        line = QStringLiteral("Importing Watermark: '%1'\n\tuid: %2 - Format: %3 - Last Modified: %4\n"
                              "Contains: No text objects and Uses the following graphics: %5")
                   .arg(name, uid, format, modified, describeList(graphics));
    } else {
        line = QStringLiteral("Importing Watermark: '%1'\n\tuid: %2 - Format: %3 - Last Modified: %4"
                              "Contains:  %5 text object and no graphics.")
                   .arg(name, uid, format, modified, QString::number(texts.size()));
    }
    QZ_LOG(lcAppSettings) << line;
}

} // namespace

std::optional<QVariantMap> wmkImportExport::readWmkData(const QByteArray &bytes, const QString &sourceName,
                                                        QString *error)
{
    QString reason;
    std::optional<QVariantMap> document;
    // Run on the spot, so that each failure can return early and still reach the common end, where
    // the reason is handed to the caller.
    [&] {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoding takes place in this conversion to QString, so hasError() means something
        // only after it. Bytes that are not UTF-8 are refused here, for example a UTF-16 file
        // starting with FF FE.
        QString text = decoder(bytes);
        if (decoder.hasError()) {
            reason = tr("The file \"%1\" couldn't be opened because the text encoding of its contents can't be determined.")
                         .arg(sourceName);
            return;
        }

        // Some writers spell an empty data element in the self-closing form.
        text.replace(QStringLiteral("<data />"), QStringLiteral("<data></data>"), Qt::CaseInsensitive);

        qz::plist::Format format = qz::plist::Format::Xml;
        QString parseError;
        const std::optional<QVariant> root = qz::plist::read(text.toUtf8(), &parseError, &format);
        if (!root) {
            reason = parseError;
            QZ_LOG(lcAppSettings) << QStringLiteral("Error reading plist: %1, format: %2").arg(parseError).arg(kFormatUnknown);
            return;
        }
        // A list or a single text is a valid property list too, but the import looks its values up
        // by key and needs a dictionary.
        if (root->typeId() != QMetaType::QVariantMap) {
            reason = tr("The file holds no watermark.");
            QZ_LOG(lcAppSettings) << QStringLiteral("Error reading plist: %1, format: %2")
                                      .arg(QStringLiteral("the root is no dictionary"))
                                      .arg(format == qz::plist::Format::Xml ? kFormatXml : kFormatBinary);
            return;
        }
        document = root->toMap();
    }();

    // Written on success as well: the reason is then empty and clears whatever the caller's string
    // held before.
    if (error)
        *error = reason;
    return document;
}

std::optional<QVariantMap> wmkImportExport::loadWmkFile(const QString &path, QString *error)
{
    // The cap limits how much is read into memory; without bytes nothing is parsed.
    const std::optional<QByteArray> bytes = qz::files::readRegularFile(path, qz::files::kDocumentCap, error);
    if (!bytes)
        return std::nullopt;
    return readWmkData(*bytes, QFileInfo(path).fileName(), error);
}

// The notice covers only files that cannot be read as a dictionary. A document that is read but
// then turned down, for instance for having no items, is dealt with in processWmkForImport, whose
// result is not looked at here.
void wmkImportExport::importWmkAtPath(const QString &path)
{
    QZ_LOG_IF(qz::DebugImportPrefs, lcAppSettings) << QStringLiteral("importing watarmark at path: %1").arg(path);

    QString error;
    if (const std::optional<QVariantMap> document = loadWmkFile(path, &error)) {
        processWmkForImport(*document);
        return;
    }

    QZ_LOG(lcAppSettings) << QStringLiteral("error %1").arg(error);
    qz::ui::beep();
    qz::ui::showNotice(qz::ui::AlertStyle::Warning, tr("Unable to read watermark (%1)").arg(QFileInfo(path).fileName()),
                       tr("Sorry, Watermark may be corrupt or incompatible with this version.\n\n(Error:%1)").arg(error),
                       tr("ok"));
    QZ_LOG(lcAppSettings) << QStringLiteral("wkImport error reading: %1").arg(path);
}

// Works on a cleaned copy and returns the identifier under which the watermark now stands in the
// list, or an empty text when nothing was imported. The list is changed only after the last check,
// so every early return leaves it as it was; graphics brought along may have been handed over for
// writing by then.
QString wmkImportExport::processWmkForImport(const QVariantMap *document)
{
    if (!document)
        return QString();
    qz::WatermarkListController *controller = qz::ApplicationObjects::myWatermarksArrayCtrl();
    if (!controller) {
        QZ_LOG(lcAppSettings) << QStringLiteral("processWmkForImport: no watermark list to import %1 into")
                                  .arg(textOf(document->value(kWmkDocName)));
        return QString();
    }

    QVariantMap copy = QuazelGBSettings::createCleanupCopyForDefaults(*document);
    const QString name = textOf(copy.value(kWmkDocName));
    const QString system = textOf(copy.value(kWmkDocSoftwareOS));

    // The clean-up gives every document an identifier; one that is no text cannot find its place.
    const QVariant identifier = copy.value(kWmkDocID);
    // The type is tested besides the text because toString() would turn a number such as 7 into
    // "7", which is not empty, and the map would keep an identifier that is no text.
    if (identifier.typeId() != QMetaType::QString || identifier.toString().isEmpty()) {
        QZ_LOG(lcAppSettings) << QStringLiteral("uid missing in %1 (%2 import)").arg(name, system);
        copy.insert(kWmkDocID, wmkFormatUtils::copyUIDString());
    }
    const QString uid = copy.value(kWmkDocID).toString();

    const QVariantList items = copy.value(kWmkDocItems).toList();
    // A missing or wrongly typed item list also converts to an empty one. The steps below rely on
    // items.first(), which needs at least one entry.
    if (items.isEmpty()) {
        qz::ui::beep();
        QZ_LOG(lcAppSettings) << QStringLiteral("no object not exported. In %1 (%2 import)").arg(name, system);
        return QString();
    }

    const QVariantMap first = items.first().toMap();
    const qint64 kind = first.value(kWmkItemWatermarkType).toLongLong();
    // The first item alone decides. An item without the type key reads as 0, and the test for
    // contains() below tells that case from a stored 0.
    if (kind == WatermarkTypeCrop || kind == WatermarkTypeFilter) {
        QZ_LOG(lcAppSettings) << QStringLiteral("ios wartermark Format not supported in OS X yet: CROP, Filter");
        qz::ui::beep();
        return QString();
    }
    // A first item that carries a type needs its header completed at most; only one without a type
    // is asked whether it needs the upgrade.
    if (first.contains(kWmkItemWatermarkType)) {
        wmkFormatUtils::addMissingHeader(copy);
    } else if (wmkFormatUtils::needUpgrade(copy)) {
        QZ_LOG(lcAppSettings) << QStringLiteral("Imported & upgrading watermark: %1").arg(name);
        wmkFormatUtils::updateHeaderDefaults(copy);
    }

    // Tested before the call, so that the texts and graphics are gathered only when the line is
    // wanted. The items are those read before the header steps.
    if (qz::debugOn(qz::DebugGeneral))
        logImportSummary(copy, items);

    // Comes before the search for missing graphics, so that files the document brings with it can
    // be found there.
    wmkFormatUtils::importImbeddedGraphics(withReceivedGraphicsOnly(copy));

    for (const QString &graphic : distinctGraphicPaths(copy)) {
        // The stored path is first mapped to a full one on this system; a folder of that name does
        // not count as the graphic.
        if (!QFileInfo(wmkResourcePaths::myFixPathToFullOSPath(graphic)).isFile()) {
            QZ_LOG(lcAppSettings) << QStringLiteral("Missing graphics: %1.").arg(graphic);
            // A true answer ends the import. Otherwise the loop goes on, so a document with two
            // missing graphics can ask twice, and the watermark is imported without them.
            if (missingGraphicAlert(name, graphic))
                return QString();
        } else {
            QZ_LOG_IF(qz::DebugGeneral, lcAppSettings)
                << QStringLiteral("imported watermark '%1', using existing graphics: %2").arg(name, graphic);
        }
    }

    // Looked up in the whole list, so that a watermark the search field hides is replaced too.
    const qsizetype listIndex = QuazelGBSettings::findWktListIndex(uid);
    if (listIndex == qz::kWatermarkNotFound) {
        QZ_LOG_IF(qz::DebugGeneral, lcAppSettings) << QStringLiteral("Importing, Adding new uid");
        controller->addObject(copy);
    } else {
        QZ_LOG_IF(qz::DebugGeneral, lcAppSettings) << QStringLiteral("Importing, Replacing uid: %1").arg(uid);
        controller->replaceObjectAtListIndex(listIndex, copy);
    }

    // Looked up afresh, as the selection counts the shown entries and not the whole list: the
    // entry at list index 5 may be the third one shown. The not-found value is compared by name
    // too, so the test does not depend on its being negative.
    const qsizetype arrangedIndex = QuazelGBSettings::findWktIndex(uid);
    if (arrangedIndex >= 0 && arrangedIndex != qz::kWatermarkNotFound)
        controller->setSelectionIndexes({arrangedIndex});
    else
        QZ_LOG(lcAppSettings) << QStringLiteral("imported watermark %1 is hidden by the search filter; selection unchanged").arg(name);
    QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugGeneral, lcAppSettings)
        << QStringLiteral("%1 processWmkForImport: %2 - %3")
               .arg(QStringLiteral("WatermarkListController"), uid, describeIndexes(controller->selectionIndexes()));
    return uid;
}

// A file that fails does not stop the ones after it. Each import selects its own watermark if it
// is shown, and of two files with the same identifier the later one replaces the earlier.
void wmkImportExport::doWatermarkImport(const QStringList &paths)
{
    for (const QString &path : paths)
        importWmkAtPath(path);
}

// Despite the name this gives an index among the shown watermarks, or the not-found value of
// findWktIndex(). A watermark hidden by the search filter counts as not found.
qsizetype wmkImportExport::uidOfWmkExists(const QString &identifier)
{
    return QuazelGBSettings::findWktIndex(identifier);
}

} // namespace qz
