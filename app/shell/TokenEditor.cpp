/*
 * Edits an ordered list of texts as a row of labels with one line edit standing among them at the
 * insertion point. The list and the insertion index are the state; rebuild() recreates the labels
 * from them after each change. Typed text reaches the list through commitTyped() and
 * insertObjects(), whether it comes from Return or from a chosen completion. Keys in the empty
 * line edit and clicks on labels arrive through the event filter. The insertion index always lies
 * between 0 and the number of objects, which rebuild() relies on to place the line edit.
 */
#include "app/shell/TokenEditor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringListModel>

namespace qz::shell {

namespace {

const char *const kChipStyle = "QLabel { background: #d8e4f8; border: 1px solid #7d9fd3; border-radius: 7px;"
                               " padding: 1px 6px; color: #1b3a6b; }";

} // namespace

// Completion offers names in this order, and hasTokenStyle() compares against these exact
// spellings, so changing one turns stored objects with the old spelling into plain text.
const QStringList &TokenEditor::tokenItems()
{
    static const QStringList items = {
        QStringLiteral("Counter"), QStringLiteral("Mod. Date"), QStringLiteral("Mod. Time"), QStringLiteral("Year"),
        QStringLiteral("Month"),   QStringLiteral("Month##"),   QStringLiteral("Month Abr"), QStringLiteral("Day"),
        QStringLiteral("Hour"),    QStringLiteral("Min"),       QStringLiteral("DPI"),       QStringLiteral("Model"),
        QStringLiteral("Suffix"),  QStringLiteral("Prefix"),    QStringLiteral("File Name"), QStringLiteral("File Ext."),
    };
    return items;
}

QString TokenEditor::foldForMatching(const QString &text)
{
    // Decomposition separates accents from their letters so that the loop can drop them: "É"
    // becomes "E" plus a mark, and ends as "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing)
            continue;
        kept.append(c);
    }
    return kept.toCaseFolded();
}

// Typing "mo" gives "Mod. Date", "Mod. Time", "Month", "Month##", "Month Abr" and "Model". An
// empty text is a prefix of every name and would give the whole list, which updateCompletions()
// avoids by testing for it first.
QStringList TokenEditor::completionsForSubstring(const QString &text)
{
    const QString typed = foldForMatching(text);
    QStringList matches;
    for (const QString &item : tokenItems()) {
        if (foldForMatching(item).startsWith(typed))
            matches.append(item);
    }
    return matches;
}

bool TokenEditor::hasTokenStyle(const QString &object)
{
    return tokenItems().contains(object, Qt::CaseSensitive);
}

TokenEditor::TokenEditor(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 2, 4, 2);
    m_row->setSpacing(2);

    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setMinimumWidth(60);
    m_edit->setPlaceholderText(tr("type a token"));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    m_completions = new QStringListModel(this);
    m_completer = new QCompleter(m_completions, this);
    // The model already holds just the matches from completionsForSubstring(), so the completer
    // must not filter again by its own rules, which do not ignore diacritics.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Attached with setWidget() rather than as the line edit's own completer, so the popup is
    // shown and hidden by this class and a chosen name is added as an object instead of being
    // filled in as text.
    m_completer->setWidget(m_edit);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &chosen) {
        commitTyped(chosen);
    });
    // textEdited reports typing only, not clear() or setText(), which is why commitTyped() hides
    // the popup itself.
    connect(m_edit, &QLineEdit::textEdited, this, &TokenEditor::updateCompletions);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        // While the popup is open, Return belongs to the completer, whose activated signal commits
        // the choice; committing here as well would add the partial text.
        if (!m_completer->popup()->isVisible())
            commitTyped(m_edit->text());
    });
    rebuild();
}

TokenEditor::~TokenEditor() = default;

void TokenEditor::updateCompletions(const QString &text)
{
    const QStringList matches = text.isEmpty() ? QStringList() : completionsForSubstring(text);
    m_completions->setStringList(matches);
    if (matches.isEmpty())
        m_completer->popup()->hide();
    else
        m_completer->complete();
}

void TokenEditor::setObjects(const QStringList &objects)
{
    m_objects = objects;
    // With three objects the index becomes 2, just before the last; with none or one it is 0.
    m_insertionIndex = int(std::max<qsizetype>(0, m_objects.size() - 1));
    rebuild();
}

// With three objects, indexes 0 to 2 are allowed and 3 is not; in an empty list 0 is allowed.
bool TokenEditor::shouldAddObjects(int index) const
{
    return m_objects.isEmpty() || index != m_objects.size();
}

bool TokenEditor::insertObjects(const QStringList &objects, int index)
{
    if (objects.isEmpty() || index < 0 || index > m_objects.size() || !shouldAddObjects(index))
        return false;
    for (qsizetype i = 0; i < objects.size(); ++i)
        m_objects.insert(index + i, objects.at(i));
    // The insertion point moves behind the new objects, so consecutive entries keep their typing
    // order: two objects added at 2 leave it at 4.
    m_insertionIndex = int(index + objects.size());
    rebuild();
    emit objectsChanged(m_objects);
    return true;
}

void TokenEditor::removeObjectAt(int index)
{
    if (index < 0 || index >= m_objects.size())
        return;
    m_objects.removeAt(index);
    // Removing an object before the insertion point shifts it back by one, so it keeps its place
    // between the same neighbours. Removing the one right after it leaves the index alone.
    if (m_insertionIndex > index)
        --m_insertionIndex;
    rebuild();
    emit objectsChanged(m_objects);
}

void TokenEditor::setInsertionIndex(int index)
{
    // The end of the list is a valid position even though insertObjects() refuses to add there:
    // from it Backspace can remove the last object.
    index = std::clamp(index, 0, int(m_objects.size()));
    if (index == m_insertionIndex)
        return;
    m_insertionIndex = index;
    rebuild();
}

void TokenEditor::commitTyped(const QString &text)
{
    if (text.isEmpty())
        return;
    // When the insertion is refused the typed text stays in the line edit, so the user can move
    // the insertion point and try again.
    if (insertObjects({text}, m_insertionIndex)) {
        m_edit->clear();
        m_completer->popup()->hide();
    }
}

QLabel *TokenEditor::objectLabel(int index) const
{
    return index >= 0 && index < m_labels.size() ? m_labels.at(index) : nullptr;
}

bool TokenEditor::isChip(int index) const
{
    const QLabel *label = objectLabel(index);
    return label && label->property("chip").toBool();
}

void TokenEditor::rebuild()
{
    const bool hadFocus = m_edit->hasFocus();
    // takeAt() hands over the layout item, and deleting that does not delete its widget, so the
    // labels are deleted explicitly. The line edit is spared because it is reused with its text
    // and connections.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (item->widget() && item->widget() != m_edit)
            delete item->widget();
        delete item;
    }
    m_labels.clear();
    // Runs one step past the last object so that the line edit can also stand at the end of the
    // row. Labels are appended in list order, so an index in m_labels is the index of its object.
    for (qsizetype i = 0; i <= m_objects.size(); ++i) {
        if (i == m_insertionIndex)
            m_row->addWidget(m_edit);
        if (i == m_objects.size())
            break;
        const QString &object = m_objects.at(i);
        auto *label = new QLabel(object, this);
        // Keeps an object that looks like markup from being rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->installEventFilter(this);
        const bool chip = hasTokenStyle(object);
        label->setProperty("chip", chip);
        if (chip)
            label->setStyleSheet(QString::fromLatin1(kChipStyle));
        m_row->addWidget(label);
        m_labels.append(label);
    }
    m_row->addStretch(1);
    if (hadFocus)
        m_edit->setFocus();
}

bool TokenEditor::eventFilter(QObject *watched, QEvent *event)
{
    // These keys act on the list only while nothing is typed; otherwise the line edit uses them
    // for its own text. Backspace at the start asks for index -1, which removeObjectAt() ignores,
    // and the arrows stop at the ends through the clamp in setInsertionIndex().
    if (watched == m_edit && event->type() == QEvent::KeyPress && m_edit->text().isEmpty()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Backspace: removeObjectAt(m_insertionIndex - 1); return true;
        case Qt::Key_Delete: removeObjectAt(m_insertionIndex); return true;
        case Qt::Key_Left: setInsertionIndex(m_insertionIndex - 1); return true;
        case Qt::Key_Right: setInsertionIndex(m_insertionIndex + 1); return true;
        default: break;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // For an object that is not one of the labels this gives -1, and the press is passed on.
        const int index = int(m_labels.indexOf(qobject_cast<QLabel *>(watched)));
        if (index >= 0) {
            setInsertionIndex(index + 1);
            m_edit->setFocus();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// A press on the free area of the row starts typing at the current insertion point.
void TokenEditor::mousePressEvent(QMouseEvent *event)
{
    m_edit->setFocus();
    QFrame::mousePressEvent(event);
}

} // namespace qz::shell
