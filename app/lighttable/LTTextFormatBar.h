#pragma once

// The controls under the in-place text editor that stand in for a text ruler: the font family,
// size and colour of the editor's selection (or of what is typed next) and the alignment of its
// paragraphs. The controls follow the text at the cursor.
//
// Documents name fonts by their PostScript names ("Helvetica-Bold"), which Qt does not draw by.
// showDocumentFonts() gives every run of a document the family of the face (or the stand-in) it is
// drawn with as a second family, keeping the stored name first; a family chosen here is stored by
// the PostScript name of its face, with the family itself second. qz::html::fromDocument reads the
// first name, so the names go back into the item as documents spell them. Main thread only.
//
//   auto *bar = new LTTextFormatBar(editor, bottomTools);
//   editor->setHtml(html);
//   LTTextFormatBar::showDocumentFonts(*editor->document());

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QDoubleSpinBox;
class QFontComboBox;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QToolButton;

namespace qz::lighttable {

class LTTextFormatBar : public QWidget
{
public:
    LTTextFormatBar(QTextEdit *editor, QWidget *parent = nullptr);

    // Gives each run a family Qt can draw its stored font name with; the undo history is cleared.
    static void showDocumentFonts(QTextDocument &document);

    // The choices, as the controls make them.
    void applyFamily(const QString &family);
    void applySize(double points);
    void applyColor(const QColor &color);
    // Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight or Qt::AlignJustify.
    void applyAlignment(Qt::Alignment alignment);

    // Where the colour button asks for a colour; none when cancelled. Unset: a QColorDialog.
    using ColorChooser = std::function<std::optional<QColor>(const QColor &current)>;
    void setColorChooser(ColorChooser chooser) { m_colorChooser = std::move(chooser); }

    QFontComboBox *familyBox() const { return m_family; }
    QDoubleSpinBox *sizeBox() const { return m_size; }
    QToolButton *colorButton() const { return m_color; }
    QToolButton *alignmentButton(Qt::Alignment alignment) const;

private:
    void chooseColor();
    void showFormat(const QTextCharFormat &format);
    void showAlignment();
    void showColor(const QColor &color);
    void merge(const QTextCharFormat &format, bool focusEditor);

    QTextEdit *m_editor = nullptr;
    QFontComboBox *m_family = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QToolButton *m_color = nullptr;
    QButtonGroup *m_alignments = nullptr;
    QColor m_shownColor;
    ColorChooser m_colorChooser;
};

} // namespace qz::lighttable
