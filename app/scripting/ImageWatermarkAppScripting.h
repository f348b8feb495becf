#pragma once

// The application object's scripting properties: key-value access to the 56 properties of the
// scripting table (ScriptingTable.h) with their guards and side effects. Each access reads or
// writes the settings object, the watermark list or the main window controller at that moment; no
// state of its own. Values cross in their D-Bus types (the table's signature): truth values as
// int32 0 or 1, integers as the signature says, texts, lists of texts.
//
// Setters take any number or truth value (bool, any integer type, double) and read its integer,
// floating or truth value as the row says. A value that the row does not accept (out of its range,
// non-finite, beyond the setting's type, a relative path, a name that no watermark bears, a format
// the image writer does not offer, a part of output names with a "/", a control character or a
// leading "." other than a suffix's) is refused with the reason and changes nothing, as is a value
// of the wrong kind (a text for a number). Setting the output format gives the outputs its
// extension, as the saving page's format menu does. Main thread only.

#include "app/scripting/ScriptingTable.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

namespace qz::shell {

class MainViewController;

class ImageWatermarkAppScripting
{
public:
    // The controller may be null (the properties that need it then answer empty values).
    explicit ImageWatermarkAppScripting(MainViewController *controller);

    enum class SetResult {
        Stored,      // accepted (also when the value equals the current one)
        Refused,     // not a value the property takes (a text longer than scripting::kMaxTextLength
                     // too): nothing changed, the reason in *error
        ReadOnly,
        WrongType,
        UnknownKey,
    };

    // The value in the property's D-Bus type; none for an unknown key.
    std::optional<QVariant> value(const QString &key) const;
    QVariant value(scripting::Key key) const;
    [[nodiscard]] SetResult setValue(const QString &key, const QVariant &value, QString *error = nullptr);
    [[nodiscard]] SetResult setValue(scripting::Key key, const QVariant &value, QString *error = nullptr);

    // The element operations of "watermarks": they only log and change nothing.
    void insertInWatermarks(const QVariant &document);
    void insertInWatermarks(const QVariant &document, qint64 index);
    void removeFromWatermarksAtIndex(qint64 index);

    MainViewController *controller() const;

private:
    QVariant ownValue(scripting::Key key) const;
    SetResult setChecked(scripting::Key key, const QVariant &value, QString &error);
    SetResult setOwnValue(scripting::Key key, const QVariant &value, QString &error);
    SetResult setWatermarkName(const QString &name, QString &error);

    QPointer<MainViewController> m_controller;
};

} // namespace qz::shell
