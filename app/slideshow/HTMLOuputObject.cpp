// The slide-show settings, their storage and the template files.

#include "app/slideshow/HTMLOuputObject.h"

#include "app/slideshow/SlideShowLog.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/PathSanitizer.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/ui/UserInteraction.h"

#include <QDebug>
#include <QDir>

#include <array>

namespace qz::shell {

// The whole settings map is stored under this one preference key; the names from kSlideName to
// kHtmlOutputFileName are the keys inside that map. Changing any of these strings means values
// already stored are no longer found.
const QString HTMLOuputObject::kPrefsKey = QStringLiteral("HTMLExport");
const QString HTMLOuputObject::kSlideName = QStringLiteral("slideName");
const QString HTMLOuputObject::kHtmlTitle = QStringLiteral("htmlTitle");
const QString HTMLOuputObject::kHtmlHeader = QStringLiteral("htmlHeader");
const QString HTMLOuputObject::kHtmlFooter = QStringLiteral("htmlFooter");
const QString HTMLOuputObject::kHtmlObjectCaption = QStringLiteral("htmlObjectCaption");
const QString HTMLOuputObject::kHtmlObjectText = QStringLiteral("htmlObjectText");
const QString HTMLOuputObject::kHtmlOutputFileName = QStringLiteral("htmlOutputFileName");
const QString HTMLOuputObject::kPageFileName = QStringLiteral("slideshow.html");

namespace {

// Template files are small texts; anything larger is not a template.
constexpr qint64 kTemplateCap = qint64(8) << 20;

QString describe(const QVariant &value)
{
    QString text;
    QDebug(&text).noquote() << value;
    return text;
}

// A template name as the one file-name component it becomes part of.
QString templateComponent(const QString &name)
{
    return qz::paths::safeFileName(name, QStringLiteral("_"));
}

} // namespace

// These values hold until loadPrefs finds stored ones. slideName has no default and stays unset,
// so it is left out of the stored map until a template is loaded or a setting supplies it. The
// names in angle brackets are kept here as plain text and are not replaced.
HTMLOuputObject::HTMLOuputObject()
    : htmlTitle(QStringLiteral("By <me>"))
    , htmlHeader(QStringLiteral("Date: <Current Date>"))
    , htmlFooter(QStringLiteral("<a href='<url>'><url></a>"))
    , htmlObjectCaption(QStringLiteral("File: <FileName>"))
    , htmlObjectText(QStringLiteral("&#402;/<FNumber> at <Exposure Time> Sec. <Focal Length in 35mm Film>mm."))
    , htmlOutputFileName(QStringLiteral("slideshow.html"))
{
}

QVariantMap HTMLOuputObject::settingsDictionary() const
{
    // Pairs each key with its field. setSettingsDictionary has the same table for writing, so a
    // new setting must go into both, with both array sizes raised.
    const std::array<std::pair<const QString *, const std::optional<QString> *>, 7> fields{{
        {&kSlideName, &slideName},
        {&kHtmlTitle, &htmlTitle},
        {&kHtmlHeader, &htmlHeader},
        {&kHtmlFooter, &htmlFooter},
        {&kHtmlObjectCaption, &htmlObjectCaption},
        {&kHtmlObjectText, &htmlObjectText},
        {&kHtmlOutputFileName, &htmlOutputFileName},
    }};
    QVariantMap dictionary;
    for (const auto &[key, value] : fields) {
        // An unset field adds no key, while a field set to an empty text is stored as such.
        if (value->has_value())
            dictionary.insert(*key, **value);
    }
    return dictionary;
}

// Merges the map into the object: a key that is absent leaves its field unchanged, so this cannot
// unset a field. A bad entry is logged and skipped, and the others still take effect.
void HTMLOuputObject::setSettingsDictionary(const QVariantMap &dictionary)
{
    const std::array<std::pair<const QString *, std::optional<QString> *>, 7> fields{{
        {&kSlideName, &slideName},
        {&kHtmlTitle, &htmlTitle},
        {&kHtmlHeader, &htmlHeader},
        {&kHtmlFooter, &htmlFooter},
        {&kHtmlObjectCaption, &htmlObjectCaption},
        {&kHtmlObjectText, &htmlObjectText},
        {&kHtmlOutputFileName, &htmlOutputFileName},
    }};
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        std::optional<QString> *target = nullptr;
        for (const auto &[key, field] : fields) {
            if (*key == it.key())
                target = field;
        }
        if (!target) {
            QZ_LOG(lcSlideShow) << QStringLiteral("HTMLExport: ignoring the unknown key %1").arg(it.key());
            continue;
        }
        // The type must be exactly a string; a number 5 is refused and not turned into "5".
        if (it.value().typeId() != QMetaType::QString) {
            QZ_LOG(lcSlideShow) << QStringLiteral("HTMLExport: ignoring %1, its value is not a text: %2")
                                   .arg(it.key(), describe(it.value()));
            continue;
        }
        *target = it.value().toString();
    }
}

void HTMLOuputObject::savePrefs() const
{
    const QVariantMap dictionary = settingsDictionary();
    PreferenceStore &defaults = PreferenceStore::application();
    defaults.setValue(kPrefsKey, dictionary);
    QString error;
    // A failed write is only logged; the caller gets no sign of it.
    if (!defaults.synchronize(&error))
        QZ_LOG(lcSlideShow) << QStringLiteral("Cannot store the slide-show settings: %1").arg(error);
    QZ_LOG(lcSlideShow) << QStringLiteral("savePrefs, details: %1").arg(describe(dictionary));
}

void HTMLOuputObject::loadPrefs()
{
    const QVariant stored = PreferenceStore::application().value(kPrefsKey);
    // With nothing stored, or something other than a map, the fields keep their present values.
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    QZ_LOG(lcSlideShow) << QStringLiteral("loaded Prefs, details: %1").arg(describe(stored));
    setSettingsDictionary(stored.toMap());
}

// Keeps the tilde, so users of the path must call expandTilde before touching the disk. The final
// slash matters, as the path functions below append the file name directly.
QString HTMLOuputObject::QuazelSlideTemplatesPath()
{
    return QStringLiteral("~/Pictures/QuazelSlideTemplates/");
}

QStringList HTMLOuputObject::templateNames()
{
    const QDir folder(qz::paths::expandTilde(QuazelSlideTemplatesPath()));
    QStringList names;
    // Hidden entries are listed too, in name order. A missing folder gives an empty list.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.contains(QStringLiteral("Main.html")))
            names.append(entry.left(entry.size() - 9));
    }
    return names;
}

QString HTMLOuputObject::mainTemplatePath(const QString &name)
{
    // Both values go into one arg call, which fills the places in a single pass; with chained
    // calls, a "%2" inside the first value would be replaced as well. The name "Blue", if the
    // sanitizer leaves it as it is, gives "~/Pictures/QuazelSlideTemplates/BlueMain.html".
    return QStringLiteral("%1%2Main.html").arg(QuazelSlideTemplatesPath(), templateComponent(name));
}

QString HTMLOuputObject::objectTemplatePath(const QString &name)
{
    return QStringLiteral("%1%2Object.html").arg(QuazelSlideTemplatesPath(), templateComponent(name));
}

QString HTMLOuputObject::resourcesPath(const QString &name)
{
    return QStringLiteral("%1%2Resources/").arg(QuazelSlideTemplatesPath(), templateComponent(name));
}

// Reads the main page first, then the object part, and returns an empty string on success or the
// error text. slideName is set before reading, so it names the requested template even when
// loading fails.
QString HTMLOuputObject::loadTempalte(const QString &name)
{
    slideName = name.isNull() ? std::nullopt : std::optional<QString>(name);
    // On failure the text is unset, so no content of an earlier template remains in that field,
    // and the error is logged and signalled with a beep.
    const auto readTemplate = [](const QString &storedPath, std::optional<QString> *text) -> QString {
        const QString path = qz::paths::expandTilde(storedPath);
        QString error;
        // The limit passed is 8 << 20, that is 8388608 bytes.
        const std::optional<QByteArray> bytes = qz::files::readBoundedFile(path, kTemplateCap, &error);
        if (!bytes) {
            *text = std::nullopt;
            QZ_LOG(lcSlideShow) << QStringLiteral("Loading Template: %1, Error: %2").arg(path, error);
            qz::ui::beep();
            return error;
        }
        *text = QString::fromUtf8(*bytes);
        return QString();
    };
    QString error = readTemplate(mainTemplatePath(name), &slideMain);
    // An error in the main page ends the load here, and slideObject keeps what it held before.
    if (!error.isEmpty())
        return error;
    return readTemplate(objectTemplatePath(name), &slideObject);
}

} // namespace qz::shell
