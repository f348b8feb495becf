#pragma once

// An editor for a list of rename tokens and literal texts, as one row: each object of the list is
// shown in order, a token name (exactly one of tokenItems(), case and all) as an atomic chip and
// anything else as plain characters. Typing happens in a small line edit that stands at the
// insertion point; Return (or a chosen completion) adds the typed text as one object there.
// Backspace and Delete in the empty line edit remove the object before or after the insertion
// point; Left and Right move it; a click on an object puts the insertion point after it.
//
// The completer offers the token names that begin with the typed text, ignoring case and
// diacritics, in token order. While the list holds objects nothing can be added after the last
// one: new tokens go before the extension. Every edit is reported once, with the whole list.

#include <QFrame>
#include <QStringList>

class QCompleter;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStringListModel;

namespace qz::shell {

class TokenEditor : public QFrame
{
    Q_OBJECT

public:
    explicit TokenEditor(QWidget *parent = nullptr);
    ~TokenEditor() override;

    // The 16 token names, in menu order.
    static const QStringList &tokenItems();
    // The token names that begin with the text, ignoring case and diacritics, in token order.
    static QStringList completionsForSubstring(const QString &text);
    // True when the object is shown as a token (it equals a token name exactly).
    static bool hasTokenStyle(const QString &object);
    // The text compared for completion: decomposed, marks dropped, case folded.
    static QString foldForMatching(const QString &text);

    // The objects of the list (the typed texts).
    QStringList objects() const { return m_objects; }
    // Shows a list without reporting a change; the insertion point goes before the last object.
    void setObjects(const QStringList &objects);

    // Whether objects may be added at the index: not after the last one while there are objects.
    bool shouldAddObjects(int index) const;
    // Adds the objects at the index when allowed and reports the change; answers whether it did.
    bool insertObjects(const QStringList &objects, int index);
    // Removes the object at the index and reports the change.
    void removeObjectAt(int index);

    int insertionIndex() const { return m_insertionIndex; }
    void setInsertionIndex(int index);

    QLineEdit *lineEdit() const { return m_edit; }
    QCompleter *completer() const { return m_completer; }
    // The label that shows the object at the index (null outside the list).
    QLabel *objectLabel(int index) const;
    // True when the label at the index is drawn as a chip.
    bool isChip(int index) const;

signals:
    // One edit of the list, with the whole list afterwards.
    void objectsChanged(const QStringList &objects);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void rebuild();
    void commitTyped(const QString &text);
    void updateCompletions(const QString &text);

    QStringList m_objects;
    int m_insertionIndex = 0;
    QHBoxLayout *m_row = nullptr;
    QLineEdit *m_edit = nullptr;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_completions = nullptr;
    QList<QLabel *> m_labels;
};

} // namespace qz::shell
