#pragma once

// The value editor of the IPTC/XMP panel: draws an empty value as its placeholder, edits a value in
// a line edit with the same placeholder, and offers the panel's completions for the word typed so
// far in a pop-up list (as the user types, and for the whole list on Alt+Esc or Ctrl+Space).

#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>
#include <QStyledItemDelegate>

namespace qz {

class IPTCViewController;

class IPTCValueDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit IPTCValueDelegate(IPTCViewController *panel);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The line edit of the value being edited, or null.
    QLineEdit *activeEditor() const { return m_editor; }
    // The completion list of the value being edited, or null.
    QCompleter *activeCompleter() const { return m_completer; }
    // Commits the value being edited and closes its editor; nothing when none is open.
    void commitActiveEditor();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void offerCompletions(const QString &partialWord) const;

    IPTCViewController *m_panel;
    mutable QPointer<QLineEdit> m_editor;
    mutable QPointer<QCompleter> m_completer;
    mutable QPointer<QStringListModel> m_candidates;
};

} // namespace qz
