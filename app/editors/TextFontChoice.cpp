/*
 * Turns an item's font name and size into a QFont and merges what the user picks in the shared
 * font dialog back into it. One remembered selection, held for the whole process, stands for the
 * font the dialog shows, and storing it also updates the dialog. convertFont compares a new choice
 * with the font passed to it as shown, so a caller has to read the old selection before storing
 * the new one.
 */
#include "app/editors/TextFontChoice.h"

#include "app/editors/EditorSharedPanels.h"
#include "engine/drawing/DrawItemValue.h"
#include "platform/fonts/FontResolver.h"

#include <QFontDialog>
#include <QSignalBlocker>

namespace qz::editors {

namespace {

const QString kFontName = QStringLiteral("textFontName");
const QString kFontSize = QStringLiteral("textFontSize");

std::optional<QFont> &selection()
{
    static std::optional<QFont> font;
    return font;
}

QFont namedFont(const QString &name, double size)
{
    if (std::optional<QFont> font = qz::fonts::fontWithName(name, size))
        return *font;
    QFont font(name);
    font.setPointSizeF(size);
    return font;
}

} // namespace

QFont TextFontChoice::itemFont(const QVariantMap &item)
{
    if (!item.contains(kFontName) || !item.contains(kFontSize))
        return namedFont(kFallbackName, kFallbackSize);
    // A stored size of zero or less becomes 32, while the stored name is kept.
    const double size = DrawItemValue::number(item, kFontSize, kFallbackSize);
    return namedFont(DrawItemValue::string(item, kFontName), size > 0 ? size : kFallbackSize);
}

QFont TextFontChoice::convertFont(const QFont &font, const std::optional<QFont> &shown, const QFont &chosen)
{
    if (!shown)
        return chosen;
    QFont result = font;
    // With an item at 48 points and the dialog moving from family A at 32 to family B at 32, the
    // result is family B at 48.
    if (chosen.family() != shown->family() || chosen.styleName() != shown->styleName()) {
        const double size = result.pointSizeF();
        result = chosen;
        result.setPointSizeF(size);
    } else {
        // Qt's font matching puts a style name before weight and slant, so it is cleared;
        // otherwise the new weight could have no effect.
        if (chosen.weight() != shown->weight()) {
            result.setStyleName(QString());
            result.setWeight(chosen.weight());
        }
        if (chosen.italic() != shown->italic()) {
            result.setStyleName(QString());
            result.setItalic(chosen.italic());
        }
    }
    if (chosen.pointSizeF() != shown->pointSizeF())
        result.setPointSizeF(chosen.pointSizeF());
    return result;
}

QString TextFontChoice::fontName(const QFont &font)
{
    const QString postScript = qz::fonts::postScriptName(font);
    return postScript.isEmpty() ? font.family() : postScript;
}

QString TextFontChoice::sizeText(double points)
{
    return QString::asprintf("%f", points);
}

void TextFontChoice::setSelectedFont(const QFont &font)
{
    selection() = font;
    QFontDialog *panel = EditorSharedPanels::fontPanel();
    const QSignalBlocker quiet(panel);
    panel->setCurrentFont(font);
}

std::optional<QFont> TextFontChoice::selectedFont()
{
    return selection();
}

void TextFontChoice::clearSelectedFont()
{
    selection().reset();
}

} // namespace qz::editors
