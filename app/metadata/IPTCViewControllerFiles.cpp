// The IPTC/XMP panel's files: export to a metadata-set file, loading a set file, and the import of
// a set file, a metadata preset or the IPTC data of an image.

#include "app/metadata/AppMetadataLog.h"
#include "app/metadata/IPTCViewController.h"

#include "platform/core/BoundedFile.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/plist/PropertyList.h"
#include "platform/ui/UserInteraction.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

using namespace qz;

namespace qz {

namespace {

// Both are kept without the dot, the form QFileInfo::suffix() returns, so importFile can compare
// them directly.
const QString kMetaSetExtension = QStringLiteral("qzlkMetaSet");
const QString kPlistExtension = QStringLiteral("plist");

// A value read from a file as one text: lists joined with ", ", other values as text.
QString valueText(const QVariant &value)
{
    // The list cases come before the string test because Qt counts a string list as convertible to
    // a string, yet yields text only when it holds exactly one entry.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        // Nested lists flatten through the recursion: ["a", ["b", "c"]] gives "a, b, c".
        for (const QVariant &part : value.toList())
            parts.append(valueText(part));
        return parts.join(QStringLiteral(", "));
    }
    if (value.canConvert<QString>())
        return value.toString();
    // Values with no string form, such as maps, fall back to their debug output.
    QString text;
    QDebug(&text).noquote().nospace() << value;
    return text;
}

// A property list read from a file; none (with a message in *error) when it cannot be read.
std::optional<QVariant> readPropertyListFile(const QString &path, QString *error)
{
    // The size read is bounded by files::kDocumentCap. A failed read and a failed parse both end
    // as nullopt, so callers need one test for either.
    const std::optional<QByteArray> data = files::readBoundedFile(path, files::kDocumentCap, error);
    if (!data)
        return std::nullopt;
    return plist::read(*data, error);
}

// Builds the dialog but does not open it. Callers use open(), which returns at once, and receive
// the choice through fileSelected. Nobody keeps the pointer, so WA_DeleteOnClose is what frees the
// dialog, above all when there is no parent window.
QFileDialog *makeSheet(QWidget *sender, const QString &title)
{
    QWidget *window = sender ? sender->window() : nullptr;
    auto *dialog = new QFileDialog(window, title);
    dialog->setObjectName(QStringLiteral("iptcFileDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

} // namespace

// ---- Export ----

void IPTCViewController::ITPCexport(QWidget *sender)
{
    endEditing();
    QFileDialog *dialog = makeSheet(sender, tr("Export IPTC/XMP Fields"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({tr("IPTC/XMP set (*.%1)").arg(kMetaSetExtension), tr("Property list (*.%1)").arg(kPlistExtension)});
    // Completes a name typed without an extension: "press" becomes "press.qzlkMetaSet".
    dialog->setDefaultSuffix(kMetaSetExtension);
    dialog->selectFile(tr("IPTC templete file.qzlkMetaSet"));
    // The items are read when the file is chosen, not when the sheet opens. Passing this as
    // context drops the connection if the controller is destroyed first.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { writeMetaSetFile(path); });
    dialog->open();
}

// Writes the items as an array of dictionaries, the root type loadqzlkMetaSet demands when
// reading. The file's extension has no effect on the content.
bool IPTCViewController::writeMetaSetFile(const QString &path)
{
    QString error;
    if (!plist::writeXmlFile(path, IPTCItem::dictionaryArrayForIPTCItems(m_items), &error)) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("ITPCexport error writting file: %1 (%2)").arg(path, error);
        ui::beep();
        return false;
    }
    return true;
}

// ---- Set files ----

bool IPTCViewController::loadqzlkMetaSet(const QString &path)
{
    QString error;
    const std::optional<QVariant> content = readPropertyListFile(path, &error);
    // Only a list at the root is a set file. A map is refused here and left for importPreset, and
    // m_items is still untouched at this point.
    if (!content || content->typeId() != QMetaType::QVariantList) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("Failed to load IPTC Metadata from: %1").arg(path);
        // The text is empty when the file parsed well but its root had the wrong type.
        if (!error.isEmpty()) {
            QZ_LOG_IF(DebugMetadata, lcAppMetadata) << error;
        }
        return false;
    }
    const QVariantList dictionaries = content->toList();
    // Replaces the whole list, unlike the preset and image imports, which only change values of
    // items already in it.
    m_items = IPTCItem::iptcArrayForDictionaryItems(dictionaries);
    m_hasList = true;
    QZ_LOG_IF(DebugMetadata, lcAppMetadata) << QStringLiteral("imported %1").arg(valueText(dictionaries));
    reloadTable();
    return true;
}

// ---- Import ----

void IPTCViewController::ITPCimport(QWidget *sender)
{
    QFileDialog *dialog = makeSheet(sender, tr("Select IPTC Template files (Read metadata from .qzlkMetaSet or Image with XMP or IPTC)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setLabelText(QFileDialog::Accept, tr("Import"));
    // A cancelled sheet emits no fileSelected, so neither the import nor the set rule runs.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { importFile(path); });
    dialog->open();
}

void IPTCViewController::importFile(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension == kPlistExtension || extension == kMetaSetExtension) {
        // Both kinds of file may share an extension, so the content decides: the set form is tried
        // first, then the preset form. A preset is therefore read twice and logs a failed set load
        // before it succeeds.
        if (!loadqzlkMetaSet(path))
            importPreset(path);
    } else {
        importImage(path);
    }
    // Runs after every branch, including an import that failed.
    applySetRuleAfterImport();
}

// Expects a map with the number 1 under "version" and a map under "presets", which in turn holds
// the "preset key-value pairs" map. These checks all come before the first item is changed.
bool IPTCViewController::importPreset(const QString &path)
{
    QString error;
    const std::optional<QVariant> content = readPropertyListFile(path, &error);
    if (!content || content->typeId() != QMetaType::QVariantMap) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("ITPCimport error: %1").arg(path);
        ui::beep();
        return false;
    }
    const QVariantMap preset = content->toMap();
    const QVariant version = preset.value(QStringLiteral("version"));
    bool isNumber = false;
    const qint64 versionNumber = version.toLongLong(&isNumber);
    // The type is tested as well because toLongLong() would also accept the string "1" or a
    // boolean true.
    const bool numeric = version.typeId() == QMetaType::LongLong || version.typeId() == QMetaType::Int
        || version.typeId() == QMetaType::Double;
    if (!version.isValid() || !numeric || !isNumber || versionNumber != 1) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("Aperture preset export unknown verison");
        ui::beep();
        return false;
    }
    const QVariant presets = preset.value(QStringLiteral("presets"));
    if (presets.typeId() != QMetaType::QVariantMap) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("Corrupt Aperture preset file");
        ui::beep();
        return false;
    }
    // If the pairs are missing or are no map, toMap() gives an empty map: nothing is set and the
    // import still returns true.
    const QVariantMap pairs = presets.toMap().value(QStringLiteral("preset key-value pairs")).toMap();
    for (auto entry = pairs.cbegin(); entry != pairs.cend(); ++entry) {
        const QStringList components = entry.key().split(QLatin1Char('.'));
        if (components.size() < 2 || components.at(1).isEmpty()) {
            // A key without a second component names no field.
            QZ_LOG(lcAppMetadata) << QStringLiteral("preset key '%1' names no IPTC field - ignored").arg(entry.key());
            continue;
        }
        // The second component is the field key: "x.City.y" gives "City", while "City" alone or
        // "x." was skipped above.
        const QString key = components.at(1);
        QZ_LOG_IF(DebugMetadata, lcAppMetadata) << QStringLiteral("iptckey %1\tvalue %2").arg(key, valueText(entry.value()));
        // The 1 switches the item on along with its new value.
        loadIPTCitemWithMetaData(key, entry.value(), 1);
    }
    return true;
}

void IPTCViewController::importImage(const QString &path)
{
    if (m_debug)
        QZ_LOG(lcAppMetadata) << QStringLiteral("trying IPTC data from Image file...");
    QString error;
    const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(path, &error);
    // A source can open and still hold no image; its own error text then replaces the one from
    // opening.
    if (!source || source->count() < 1) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("unable read metadata from %1").arg(path);
        if (source)
            error = source->errorString();
        if (!error.isEmpty()) {
            QZ_LOG_IF(DebugMetadata, lcAppMetadata) << error;
        }
        return;
    }
    const QVariantMap properties = source->propertiesAtIndex(0);
    // A missing entry becomes an empty map, which the next test reports as no IPTC data.
    const QVariantMap iptc = properties.value(kCGImagePropertyIPTCDictionary).toMap();
    if (properties.isEmpty() || iptc.isEmpty()) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("No IPTC data in %1").arg(path);
        return;
    }
    for (auto entry = iptc.cbegin(); entry != iptc.cend(); ++entry) {
        QVariant value = entry.value();
        // Skipping this exact text keeps the item's present value from being overwritten by it.
        if (value.typeId() == QMetaType::QString && value.toString() == QStringLiteral("AppleMark\n"))
            continue;
        if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
            QZ_LOG(lcAppMetadata) << QStringLiteral("Converted Array for data for key %1").arg(entry.key());
            value = valueText(value);
        }
        // The -1 sets the value but leaves the item's enabled state as it was.
        loadIPTCitemWithMetaData(entry.key(), value, -1);
    }
}

// Shared last step of the preset and image imports. The value is reduced to text; enabled is -1 to
// keep the item's state, 0 to switch it off, and any other number to switch it on.
void IPTCViewController::loadIPTCitemWithMetaData(const QString &key, const QVariant &value, qint64 enabled)
{
    const QString text = valueText(value);
    if (m_debug)
        QZ_LOG(lcAppMetadata) << QStringLiteral("key '%1' for data '%2'").arg(key, text);
    const qsizetype index = IPTCItem::indexOfKey(key, m_items);
    // An unknown key is logged and dropped. Imports through here never add an item, so an empty
    // list stays empty.
    if (index < 0) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("key '%1' not found - ignored data '%2'").arg(key, text);
        return;
    }
    IPTCItem &item = m_items[index];
    item.setIPTCvalue(text);
    if (enabled != -1)
        item.setIPTCEnabled(enabled != 0 ? 1 : 0);
    reloadTable();
}

} // namespace qz
