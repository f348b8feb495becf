/*
 * Answers and changes the application's scripting properties, going by the row of the property
 * table that belongs to a key. A lookup by text key finds its row and goes on with the enumerated
 * key. Reading converts the stored setting to the row's D-Bus type, or goes to ownValue for rows
 * of kind Own. Writing runs through setChecked, which tests access, type and range before it
 * stores, and leaves Own rows to setOwnValue and the watermark name to setWatermarkName. A refused
 * value leaves its reason in the error text.
 */
#include "app/scripting/ImageWatermarkAppScripting.h"

#include "app/shell/MainViewController.h"
#include "app/scripting/ScriptTextChecks.h"
#include "app/scripting/ScriptingLog.h"
#include "engine/pipeline/FileInfo.h"
#include "engine/pipeline/FolderCheckMsg.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkListController.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QSet>

#include <cmath>
#include <limits>

namespace qz::shell {

namespace {

using scripting::Kind;
using scripting::PropertySpec;
using SetResult = ImageWatermarkAppScripting::SetResult;

// A script's number: its floating value, its integer value (none when the number has none that
// fits 64 bits: NaN, infinities, huge values) and its truth value.
struct ScriptNumber {
    double floating = 0;
    // Empty when the number has no 64-bit integer value; a range check must test for that before
    // it dereferences.
    std::optional<qint64> integer;
    bool truth = false;
};

// Bool, the integer types, float and double give a number; other types, text included, give
// nullopt, which the setters report as WrongType. For example 72.9 becomes floating 72.9, integer
// 72 and truth true, while 0.5 has the integer 0 but the truth true.
std::optional<ScriptNumber> scriptNumber(const QVariant &value)
{
    ScriptNumber number;
    switch (value.typeId()) {
    case QMetaType::Bool:
        number.truth = value.toBool();
        number.integer = number.truth ? 1 : 0;
        number.floating = number.truth ? 1 : 0;
        return number;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        number.integer = value.toLongLong();
        number.floating = double(*number.integer);
        number.truth = *number.integer != 0;
        return number;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // An unsigned value above the signed maximum keeps its floating and truth values but gets
        // no integer, so a ranged setting refuses it instead of storing a wrapped negative number.
        const qulonglong unsignedValue = value.toULongLong();
        if (unsignedValue <= qulonglong(std::numeric_limits<qint64>::max()))
            number.integer = qint64(unsignedValue);
        number.floating = double(unsignedValue);
        number.truth = unsignedValue != 0;
        return number;
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        // Truncation goes toward zero, so -0.5 has the integer 0. The bounds are tested before the
        // cast because converting a double outside the range of qint64 is undefined in C++.
        number.floating = value.toDouble();
        number.truth = number.floating != 0;   // NaN counts as true, as any non-zero number
        const double truncated = std::trunc(number.floating);
        // Beyond 2^63 a double has no 64-bit integer value.
        if (std::isfinite(truncated) && truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0)
            number.integer = qint64(truncated);
        return number;
    }
    default:
        return std::nullopt;
    }
}

// A setting's number in the D-Bus type of the signature, truncated to an integer.
QVariant typedNumber(const char *signature, const QVariant &stored)
{
    // The signatures i, u and t pick int32, uint32 and uint64; others get int64. The variant must
    // hold exactly that type, since the D-Bus type sent follows from it.
    const QByteArray sig(signature);
    if (sig == "i")
        return QVariant::fromValue(qint32(std::trunc(stored.toDouble())));
    if (sig == "u")
        return QVariant::fromValue(quint32(stored.toULongLong()));
    if (sig == "t")
        return QVariant::fromValue(qulonglong(stored.toULongLong()));
    return QVariant::fromValue(qlonglong(stored.toLongLong()));
}

// How a refused value is quoted back: at most 80 characters of it.
QString describe(const QVariant &value)
{
    return value.toString().left(80);
}

// A folder named by a script: an absolute path, a path from the home folder ("~" or "~/...") or a
// file URL of a local path, as the folder settings hold them. A relative path names no folder the
// user can see.
bool isAbsoluteScriptPath(const QString &path)
{
    // The tilde counts only alone or before a slash, so ~name/x is not taken as a home path and
    // falls through to the last test, which refuses it.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return true;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // An unchanged result counts as a URL that names no local path, so it is refused, as is
        // one whose local path is relative.
        const QString local = folderCheckMsg::localPathOf(path);
        return local != path && QDir::isAbsolutePath(local);
    }
    return QDir::isAbsolutePath(path);
}

} // namespace

ImageWatermarkAppScripting::ImageWatermarkAppScripting(MainViewController *controller)
    : m_controller(controller)
{
}

MainViewController *ImageWatermarkAppScripting::controller() const
{
    return m_controller.data();
}

std::optional<QVariant> ImageWatermarkAppScripting::value(const QString &key) const
{
    for (const PropertySpec &spec : scripting::kProperties) {
        if (key == QLatin1String(spec.key))
            return value(spec.id);
    }
    return std::nullopt;
}

QVariant ImageWatermarkAppScripting::value(scripting::Key key) const
{
    const PropertySpec &spec = scripting::spec(key);
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const QString target = QString::fromLatin1(spec.target);
    // The kind of the row decides the conversion. An Own row leaves the switch and is computed by
    // ownValue instead of read from its target.
    switch (spec.kind) {
    case Kind::Truth:
        return QVariant::fromValue(qint32(settings->value(target).toBool() ? 1 : 0));
    case Kind::Text:
    case Kind::Format:
    case Kind::NamePart:
    case Kind::Path:
        return settings->value(target).toString();
    case Kind::Ranged:
    case Kind::Truncated:
    case Kind::DpiChoice:
        return typedNumber(spec.signature, settings->value(target));
    case Kind::Own:
        break;
    }
    return ownValue(key);
}

QVariant ImageWatermarkAppScripting::ownValue(scripting::Key key) const
{
    using scripting::Key;
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    MainViewController *controller = m_controller.data();
    switch (key) {
    case Key::watermarks: {
        QStringList documents;
        for (const QVariant &document : settings->watermarkTemplateList())
            documents.append(QString::fromUtf8(plist::toXml(document)));
        return documents;
    }
    case Key::getCurrentStatus:
        return controller ? controller->theStatusStr() : QString();
    case Key::inputPaths: {
        QStringList paths;
        // Repeated paths are listed once, at their first place: records with the paths a, b, a
        // give a, b, while inputCount below answers 3 for the same list.
        QSet<QString> seen;
        if (controller) {
            for (const QVariantMap &record : controller->currentBGList()) {
                const QString path = record.value(kFileInfoPath).toString();
                if (!seen.contains(path)) {
                    seen.insert(path);
                    paths.append(path);
                }
            }
        }
        return paths;
    }
    case Key::inputCount:
        return QVariant::fromValue(qlonglong(controller ? controller->currentBGList().size() : 0));
    case Key::imageIndex:
        return QVariant::fromValue(qlonglong(controller ? controller->imageIndex() : 0));
    case Key::inputpath: {
        const QStringList folders = settings->inputFolderList();
        return folders.isEmpty() ? QString() : folders.first();
    }
    case Key::watermarkUID: {
        QStringList identifiers;
        // The identifiers of the selected documents go into one text, so two of them read as "id1,
        // id2"; no list controller or no selection gives an empty text.
        if (WatermarkListController *list = ApplicationObjects::myWatermarksArrayCtrl()) {
            for (const QVariant &document : list->selectedObjects())
                identifiers.append(document.toMap().value(kWmkDocID).toString());
        }
        return identifiers.join(QStringLiteral(", "));
    }
    case Key::watermarkName:
        return settings->selectionNames();
    case Key::watermarkNameList: {
        QStringList names;
        for (const QVariant &document : settings->watermarkTemplateList())
            names.append(document.toMap().value(kWmkDocName).toString());
        return names;
    }
    default:
        QZ_LOG(lcScripting) << QStringLiteral("Scripting: no value for %1").arg(scripting::spec(key).name());
        return QVariant();
    }
}

ImageWatermarkAppScripting::SetResult ImageWatermarkAppScripting::setValue(const QString &key, const QVariant &value,
                                                                         QString *error)
{
    // A key that is not in the table is reported before the value is looked at, and error stays
    // untouched.
    for (const PropertySpec &spec : scripting::kProperties) {
        if (key == QLatin1String(spec.key))
            return setValue(spec.id, value, error);
    }
    return SetResult::UnknownKey;
}

// Wraps setChecked so that the reason is logged and handed out in one place. The caller's error
// text is written on Refused alone; ReadOnly and WrongType leave it as it was.
ImageWatermarkAppScripting::SetResult ImageWatermarkAppScripting::setValue(scripting::Key key, const QVariant &value,
                                                                         QString *error)
{
    QString reason;
    const SetResult result = setChecked(key, value, reason);
    if (result == SetResult::Refused) {
        QZ_LOG_IF(DebugGeneral, lcScripting) << QStringLiteral("Scripting: %1 refused: %2").arg(scripting::spec(key).name(), reason);
        if (error)
            *error = reason;
    }
    return result;
}

// The order of the tests matters: access, then text or number, then length, and after these the
// rules of the kind. Nothing is stored until the tests for the row's kind have passed, so a
// refusal leaves the settings as they were.
ImageWatermarkAppScripting::SetResult ImageWatermarkAppScripting::setChecked(scripting::Key key, const QVariant &value,
                                                                           QString &error)
{
    const PropertySpec &spec = scripting::spec(key);
    if (!spec.writable())
        return SetResult::ReadOnly;
    // A row with signature s takes a QString and the other rows take anything else here; what is
    // not a number is sorted out later by scriptNumber.
    const bool isText = QByteArray(spec.signature) == "s";
    if (isText != (value.typeId() == QMetaType::QString))
        return SetResult::WrongType;
    if (isText && value.toString().size() > scripting::kMaxTextLength) {
        error = QStringLiteral("The text for \"%1\" is longer than %2 characters.")
                    .arg(QLatin1String(spec.term))
                    .arg(scripting::kMaxTextLength);
        return SetResult::Refused;
    }
    if (spec.kind == Kind::Own)
        return setOwnValue(key, value, error);

    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const QString target = QString::fromLatin1(spec.target);
    if (spec.kind == Kind::Format || spec.kind == Kind::NamePart) {
        const QString text = value.toString();
        // A suffix follows the name: its leading dot (the default ".wkm") hides nothing.
        const bool leadingDotAllowed = key == scripting::Key::renameSuffix;
        const std::optional<QString> refusal = spec.kind == Kind::Format
            ? scripting::outputFormatRefusal(spec.term, text)
            : scripting::namePartRefusal(spec.term, text, leadingDotAllowed);
        if (refusal) {
            error = *refusal;
            return SetResult::Refused;
        }
    }
    if (spec.kind == Kind::Text || spec.kind == Kind::Format || spec.kind == Kind::NamePart) {
        // The format must be stored before the extension is derived, because fileFormatTypeExt
        // takes no argument and can learn of the new format only from the settings.
        settings->setValue(target, QString(value.toString()));
        // As the saving page's format menu does: the outputs take the extension of their format.
        if (key == scripting::Key::outputFileType)
            settings->setRenameExt(settings->fileFormatTypeExt());
        return SetResult::Stored;
    }
    if (spec.kind == Kind::Path) {
        // An empty path passes and is stored as such; other texts must pass isAbsoluteScriptPath.
        // The path is stored as the script wrote it, tilde or file URL included.
        const QString path = value.toString();
        if (!path.isEmpty() && !isAbsoluteScriptPath(path)) {
            error = QStringLiteral("\"%1\" takes an absolute path, not \"%2\"").arg(QLatin1String(spec.term), describe(path));
            return SetResult::Refused;
        }
        settings->setValue(target, path);
        return SetResult::Stored;
    }
    const std::optional<ScriptNumber> number = scriptNumber(value);
    if (!number)
        return SetResult::WrongType;
    // Truth settings need no integer, so 0.5 and a huge double both store true.
    if (spec.kind == Kind::Truth) {
        settings->setValue(target, number->truth);
        return SetResult::Stored;
    }

    // The whole 64-bit value is checked before it is narrowed to the setting's type.
    const std::optional<qint64> integer = number->integer;
    QString takes;
    switch (spec.kind) {
    case Kind::Ranged:
    case Kind::Truncated:
        if (!integer || *integer < spec.low || *integer > spec.high)
            takes = QStringLiteral("%1 to %2").arg(spec.low).arg(spec.high);
        break;
    case Kind::DpiChoice:
        // The value is compared after truncation, so 72.9 is taken as 72 and 73 is refused.
        if (!integer || (*integer != 72 && *integer != 96 && *integer != 144 && *integer != 300 && *integer != 360))
            takes = QStringLiteral("72, 96, 144, 300 or 360");
        break;
    default:
        break;
    }
    if (!takes.isEmpty()) {
        error = QStringLiteral("\"%1\" takes %2, not %3").arg(QLatin1String(spec.term), takes, describe(value));
        return SetResult::Refused;
    }
    // The three kinds that get here fill takes when integer is empty, so the dereference has a
    // value.
    settings->setValue(target, QVariant::fromValue(*integer));
    if (key == scripting::Key::resetInput && m_controller)
        m_controller->updateResetMenu();
    return SetResult::Stored;
}

ImageWatermarkAppScripting::SetResult ImageWatermarkAppScripting::setOwnValue(scripting::Key key, const QVariant &value,
                                                                            QString &error)
{
    using scripting::Key;
    MainViewController *controller = m_controller.data();
    switch (key) {
    case Key::imageIndex: {
        const std::optional<ScriptNumber> number = scriptNumber(value);
        if (!number)
            return SetResult::WrongType;
        // Without a controller both the index and the count are 0: the value 0 is answered as
        // stored, and the count refuses the rest. The calls on controller further down are
        // therefore reached with a live one.
        const qint64 current = controller ? controller->imageIndex() : 0;
        if (number->integer && *number->integer == current)
            return SetResult::Stored;
        const qint64 count = controller ? controller->totalImages() : 0;
        if (!number->integer || *number->integer < 0 || *number->integer >= count) {
            error = count == 0 ? QStringLiteral("\"image index\" has no image to show: the input list is empty")
                               : QStringLiteral("\"image index\" takes 0 to %1, not %2").arg(count - 1).arg(describe(value));
            return SetResult::Refused;
        }
        controller->setImageIndex(*number->integer);
        controller->inputImageUpdated();
        return SetResult::Stored;
    }
    case Key::inputpath: {
        // A folder or file named by a script: taken only as an absolute path, cleaned.
        const QString path = value.toString();
        // Unlike rows of kind Path, this one takes neither a tilde nor a file URL, nor an empty
        // text.
        if (!QDir::isAbsolutePath(path)) {
            error = QStringLiteral("\"Input Path\" takes an absolute path, not \"%1\"").arg(describe(path));
            return SetResult::Refused;
        }
        const QStringList list{QDir::cleanPath(path)};
        // The path replaces the input: the records of the old input go with it.
        if (controller)
            controller->doInputReset();
        QuazelGBSettings::sharedInstance()->setInputFolderList(list);
        // The controller is the context of the queued call, so Qt drops the call if the controller
        // is destroyed first; list is captured by value because this function has returned by
        // then. Without a controller only the setting changes.
        if (controller) {
            // As a later start hands over its files: after the script's call has been answered.
            QMetaObject::invokeMethod(
                controller, [controller, list] { controller->openFiles(list); }, Qt::QueuedConnection);
        }
        return SetResult::Stored;
    }
    case Key::watermarkName:
        return setWatermarkName(value.toString(), error);
    default:
        return SetResult::ReadOnly;
    }
}

// Finds the first document with exactly this name in the whole library, then looks for its row in
// the arranged list. The two numberings differ as soon as a search hides documents.
ImageWatermarkAppScripting::SetResult ImageWatermarkAppScripting::setWatermarkName(const QString &name, QString &error)
{
    const QVariantList documents = QuazelGBSettings::sharedInstance()->watermarkTemplateList();
    qsizetype listIndex = -1;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (documents.at(i).toMap().value(kWmkDocName).toString() == name) {
            // With the names A, B, B the text B gives index 1, since the search ends at the first
            // match.
            listIndex = i;
            break;
        }
    }
    if (listIndex < 0) {
        error = QStringLiteral("No watermark in the library is named \"%1\"").arg(describe(name));
        return SetResult::Refused;
    }
    WatermarkListController *list = ApplicationObjects::myWatermarksArrayCtrl();
    if (!list) {
        error = QStringLiteral("There is no watermark library to select \"%1\" in").arg(describe(name));
        return SetResult::Refused;
    }
    const qsizetype arrangedCount = list->arrangedObjects().size();
    // setSelectionIndexes takes rows of the arranged list. If the search leaves the documents 1
    // and 3, document 3 sits in row 1, so 1 is the index that gets selected.
    for (qsizetype arranged = 0; arranged < arrangedCount; ++arranged) {
        if (list->listIndexOfArrangedObject(arranged) == listIndex) {
            list->setSelectionIndexes({arranged});
            return SetResult::Stored;
        }
    }
    error = QStringLiteral("The watermark \"%1\" is hidden by the library's search").arg(describe(name));
    return SetResult::Refused;
}

void ImageWatermarkAppScripting::insertInWatermarks(const QVariant &)
{
    QZ_LOG(lcScripting) << QStringLiteral("insertInWatermarks");
}

void ImageWatermarkAppScripting::insertInWatermarks(const QVariant &, qint64 index)
{
    QZ_LOG(lcScripting) << QStringLiteral("insertInWatermarks at %1").arg(index);
}

void ImageWatermarkAppScripting::removeFromWatermarksAtIndex(qint64 index)
{
    QZ_LOG(lcScripting) << QStringLiteral("removeFromWatermarksAtIndex: %1").arg(index);
}

} // namespace qz::shell
