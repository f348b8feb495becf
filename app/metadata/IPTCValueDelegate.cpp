/*
 * Edits and paints the value column. Opening an editor first has the panel build the candidates
 * for that row; each keystroke then asks the panel for the matches and shows them in a pop-up. The
 * editor owns its completer and candidate model, and guarded pointers to the three turn null when
 * the editor is destroyed. Committing passes the text through the table model back to the panel.
 */
#include "app/metadata/IPTCValueDelegate.h"

#include "app/metadata/IPTCItemsTableModel.h"
#include "app/metadata/IPTCViewController.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStringListModel>

namespace qz {

IPTCValueDelegate::IPTCValueDelegate(IPTCViewController *panel)
    : QStyledItemDelegate(panel)
    , m_panel(panel)
{
}

QWidget *IPTCValueDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (index.column() != IPTCViewController::ColumnValue)
        return QStyledItemDelegate::createEditor(parent, option, index);

    // This must come before any completion request, because completions() filters the list that
    // this call builds for the row.
    m_panel->beginEditingValue(index.row());
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setPlaceholderText(index.data(IPTCItemsTableModel::PlaceholderRole).toString());
    // createEditor is const, but an event filter has to be a non-const object.
    editor->installEventFilter(const_cast<IPTCValueDelegate *>(this));

    // The list is filtered here, by the panel's own comparison, so the completer shows it as is.
    auto *candidates = new QStringListModel(editor);
    auto *completer = new QCompleter(candidates, editor);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The completer is attached by setWidget, not QLineEdit::setCompleter, so the line edit does
    // not run its own completion and only this delegate opens the list.
    completer->setWidget(editor);
    connect(completer, qOverload<const QString &>(&QCompleter::activated), editor, &QLineEdit::setText);
    // textEdited reports the user's typing but not setText, so filling the editor or picking a
    // suggestion does not open the list again.
    connect(editor, &QLineEdit::textEdited, this, [this](const QString &text) { offerCompletions(text); });

    m_editor = editor;
    m_completer = completer;
    m_candidates = candidates;
    return editor;
}

void IPTCValueDelegate::offerCompletions(const QString &partialWord) const
{
    if (!m_completer || !m_candidates)
        return;
    const QStringList matches = m_panel->completions(partialWord);
    m_candidates->setStringList(matches);
    // Clearing the field closes the list; the completion key opens it again.
    if (matches.isEmpty() || partialWord.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
}

bool IPTCValueDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The type first: while the editor is being destroyed it is no line edit any more, and the
    // guarded pointer must not be read as one.
    if (event->type() == QEvent::KeyPress && object == m_editor) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must match exactly: plain Escape falls through to the base class, which
        // cancels the edit.
        const bool completionKey = (key->key() == Qt::Key_Escape && key->modifiers() == Qt::AltModifier)
            || (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier);
        if (completionKey) {
            const QStringList matches = m_panel->completions(m_editor->text());
            m_candidates->setStringList(matches);
            if (!matches.isEmpty())
                m_completer->complete();
            // The key is consumed even without matches, otherwise Alt+Esc would reach the base
            // class's Escape handling and close the editor.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void IPTCValueDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void IPTCValueDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        model->setData(index, line->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void IPTCValueDelegate::commitActiveEditor()
{
    if (!m_editor)
        return;
    QLineEdit *editor = m_editor;
    // The view answers commitData by calling setModelData, so this has to come before the editor
    // is closed or the typed text would be lost.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void IPTCValueDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != IPTCViewController::ColumnValue || !option->text.isEmpty())
        return;
    // Only the painted text changes; the model still answers an empty value, so the placeholder is
    // never stored.
    option->text = index.data(IPTCItemsTableModel::PlaceholderRole).toString();
    const QColor placeholderColour = option->palette.color(QPalette::PlaceholderText);
    option->palette.setColor(QPalette::Text, placeholderColour);
    // The highlighted colour is set too, so that the placeholder keeps its look in a selected row.
    option->palette.setColor(QPalette::HighlightedText, placeholderColour);
}

} // namespace qz
