// The text option panel: fonts through the font menu and the shared font panel, and insertions of
// characters and text tags into the watermark text.

#include "app/editors/EditorsLog.h"
#include "app/editors/TextFontChoice.h"
#include "app/editors/TextInsertMenus.h"
#include "app/editors/WMK4Editor.h"
#include "app/editors/ovkTextWatermarkViewCtrl.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

namespace qz::editors {

namespace {

const QString kFontName = QStringLiteral("textFontName");
const QString kFontSize = QStringLiteral("textFontSize");

} // namespace

// ---- Fonts ------------------------------------------------------------------------------------------------------

void ovkTextWatermarkViewCtrl::setFontName(const QString &family)
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    item->setValue(kFontName, family);
    // The font panel shows the item's font (Times 32 while the item lacks a size).
    TextFontChoice::setSelectedFont(TextFontChoice::itemFont(item->values()));
    saveSettings(this);
    m_textOfWMK->setFocus(Qt::OtherFocusReason);
}

void ovkTextWatermarkViewCtrl::changeFont(const QFont &font)
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    const QFont converted = TextFontChoice::convertFont(TextFontChoice::itemFont(item->values()),
                                                        TextFontChoice::selectedFont(), font);
    TextFontChoice::setSelectedFont(font);
    const QString name = TextFontChoice::fontName(converted);
    QVariantMap values;
    values.insert(kFontName, name);
    // The font panel's size is stored as text; every reader takes its numeric value.
    values.insert(kFontSize, TextFontChoice::sizeText(converted.pointSizeF()));
    item->setValuesForKeys(values);
    QZ_LOG(lcEditors) << QStringLiteral("changeFont: font changed %1 - %2").arg(QStringLiteral("font panel"), name);
    saveSettings(this);
}

// ---- Inserting --------------------------------------------------------------------------------------------------

bool ovkTextWatermarkViewCtrl::optionKeyHeld() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void ovkTextWatermarkViewCtrl::InsertChar(QAction *item)
{
    if (!item)
        return;
    insertText(TextInsertMenus::characterInsertion(item));
}

void ovkTextWatermarkViewCtrl::InsertTag(QAction *item)
{
    if (!item)
        return;
    const QString name = item->data().isValid() ? item->data().toString() : item->text();
    insertText(TextInsertMenus::tagInsertion(name, optionKeyHeld()));
}

void ovkTextWatermarkViewCtrl::insertText(const QString &text)
{
    QWidget *focused = window() ? window()->focusWidget() : nullptr;
    QTextCursor cursor = m_textOfWMK->textCursor();
    if (focused != m_textOfWMK) {
        // Not being edited: the text goes at the end.
        m_textOfWMK->setFocus(Qt::OtherFocusReason);
        cursor.movePosition(QTextCursor::End);
    }
    // At the caret, in place of the selection.
    cursor.insertText(text);
    const int after = cursor.position();

    m_typingPause->stop();
    commitText();
    if (WMK4Editor *editor = wmk4Delegate())
        editor->WMK4UpdateSelectedObject();

    m_textOfWMK->setFocus(Qt::OtherFocusReason);
    QTextCursor caret = m_textOfWMK->textCursor();
    caret.setPosition(qMin(after, m_textOfWMK->document()->characterCount() - 1));
    m_textOfWMK->setTextCursor(caret);
}

void ovkTextWatermarkViewCtrl::commitTypedText()
{
    m_typingPause->stop();
    if (m_textOfWMK->toPlainText() == watermarkText())
        return;
    commitText();
    saveSettings(m_textOfWMK);
}

void ovkTextWatermarkViewCtrl::commitText()
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    // The text view's text is the item's text: older forms, which drawers read first, go. The
    // text is written first: each write refreshes the panel, which sets the view to the item's text.
    item->setValue(kWmkItemTextUTF8, m_textOfWMK->toPlainText());
    if (isTextWatermark()) {
        for (const QString &key : {QStringLiteral("string"), QStringLiteral("string_RTF"), QStringLiteral("string_HTML"),
                                   QStringLiteral("string_NNCoder")})
            item->setValue(key, QVariant());
    }
}

} // namespace qz::editors
