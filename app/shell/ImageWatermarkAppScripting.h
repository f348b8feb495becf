#pragma once

// The application object's scripting properties: key-value access to the 56 properties of the
// scripting table (ScriptingTable.h) with their guards and side effects. Each access reads or
// writes the settings object, the watermark list or the main window controller at that moment; no
// state of its own. Values cross in their D-Bus types (the table's signature): truth values as
// int32 0 or 1, integers as the signature says, texts, lists of texts.
//
// Setters take any number or truth value (bool, any integer type, double) and read its integer,
// floating or truth value as the row says; out-of-range values are ignored without an error, as
// are non-finite numbers and numbers beyond the setting's type. A value of the wrong kind (a text
// for a number) is refused. Main thread only.

#include "app/shell/ScriptingTable.h"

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
        Ignored,     // out of range: nothing changed, no error to the script
        ReadOnly,
        WrongType,
        TooLong,     // a text longer than scripting::kMaxTextLength
        UnknownKey,
    };

    // The value in the property's D-Bus type; none for an unknown key.
    std::optional<QVariant> value(const QString &key) const;
    QVariant value(scripting::Key key) const;
    SetResult setValue(const QString &key, const QVariant &value);
    SetResult setValue(scripting::Key key, const QVariant &value);

    // The element operations of "watermarks": they only log and change nothing.
    void insertInWatermarks(const QVariant &document);
    void insertInWatermarks(const QVariant &document, qint64 index);
    void removeFromWatermarksAtIndex(qint64 index);

    MainViewController *controller() const;

private:
    QVariant ownValue(scripting::Key key) const;
    SetResult setOwnValue(scripting::Key key, const QVariant &value);
    void setWatermarkName(const QString &name);

    QPointer<MainViewController> m_controller;
};

} // namespace qz::shell
