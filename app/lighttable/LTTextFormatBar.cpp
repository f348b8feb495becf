/*
 * Carries formatting both ways between the text editor and a row of controls. A choice in a
 * control becomes a partial character format that merge() lays over the selection, while the
 * editor's cursor, selection and format signals run showFormat() and showAlignment() to set the
 * controls. The way back must not count as a new choice, so signals are blocked while the font and
 * size boxes are filled. Fonts are resolved by the first family name of a run, in the controls as
 * in showDocumentFonts(), which prepares a whole document.
 */
#include "app/lighttable/LTTextFormatBar.h"

#include "platform/fonts/FontCatalog.h"
#include "platform/fonts/FontResolver.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <utility>

namespace qz::lighttable {

namespace {

// Text without a font is drawn in Helvetica 12.
const QString kDefaultFontName = QStringLiteral("Helvetica");
constexpr double kDefaultFontSize = 12.0;

// The face a stored font name is drawn with (the font itself or its stand-in); invalid when no
// font at all is installed.
qz::fonts::FontFace drawnFace(const QString &name)
{
    return qz::fonts::resolveFont(name.isEmpty() ? kDefaultFontName : name).face;
}

// Four lines of a paragraph set with the alignment, as a button's picture.
QIcon alignmentIcon(Qt::Alignment alignment)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    const int widths[] = {14, 9, 12, 7};
    for (int line = 0; line < 4; ++line) {
        // Justified text fills the width of 14 on three lines and keeps a short last line of 7;
        // the other alignments use the uneven widths.
        const int width = alignment == Qt::AlignJustify && line < 3 ? 14 : widths[line];
        int left = 1;
        if (alignment == Qt::AlignHCenter)
            left = 1 + (14 - width) / 2;
        else if (alignment == Qt::AlignRight)
            left = 15 - width;
        const double y = 2.5 + line * 3.7;
        painter.drawLine(QPointF(left, y), QPointF(left + width, y));
    }
    return QIcon(picture);
}

} // namespace

LTTextFormatBar::LTTextFormatBar(QTextEdit *editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("textFormatBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    m_family = new QFontComboBox(this);
    m_family->setObjectName(QStringLiteral("textFontFamily"));
    m_family->setToolTip(tr("Font"));
    m_family->setMaximumWidth(220);
    // activated comes from the user's choice only, not from setCurrentFont(), so following the
    // cursor does not apply a family.
    connect(m_family, &QFontComboBox::activated, this, [this](int index) { applyFamily(m_family->itemText(index)); });
    row->addWidget(m_family);

    m_size = new QDoubleSpinBox(this);
    m_size->setObjectName(QStringLiteral("textFontSize"));
    m_size->setToolTip(tr("Font size in points"));
    m_size->setRange(1.0, 1000.0);
    m_size->setDecimals(1);
    m_size->setSuffix(tr(" pt"));
    // A size is applied when it is complete (Return, the arrows, leaving the box), not per key.
    m_size->setKeyboardTracking(false);
    // Connected after setRange(), which lifts the initial 0 to 1 and would otherwise call
    // applySize() while the colour button does not exist yet.
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double points) { applySize(points); });
    row->addWidget(m_size);

    m_color = new QToolButton(this);
    m_color->setObjectName(QStringLiteral("textColor"));
    m_color->setToolTip(tr("Text colour"));
    connect(m_color, &QToolButton::clicked, this, [this] { chooseColor(); });
    row->addWidget(m_color);

    m_alignments = new QButtonGroup(this);
    m_alignments->setExclusive(true);
    const std::pair<Qt::Alignment, QString> alignments[] = {{Qt::AlignLeft, tr("Align left")},
                                                            {Qt::AlignHCenter, tr("Centre")},
                                                            {Qt::AlignRight, tr("Align right")},
                                                            {Qt::AlignJustify, tr("Justify")}};
    for (const auto &[alignment, tip] : alignments) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(alignmentIcon(alignment));
        button->setToolTip(tip);
        // The alignment flag itself is the button's id, so idClicked hands it straight to
        // applyAlignment() and showAlignment() finds the button by it.
        m_alignments->addButton(button, int(alignment));
        row->addWidget(button);
    }
    connect(m_alignments, &QButtonGroup::idClicked, this, [this](int id) { applyAlignment(Qt::Alignment(id)); });

    // This comes last because showFormat() and showAlignment() use all the controls made above.
    // Without an editor the bar is still built, but its font, size and alignment choices do
    // nothing.
    if (m_editor) {
        // Text that names no font is then laid out in the same font and size that showFormat()
        // reports for it.
        if (const std::optional<QFont> font = qz::fonts::fontWithName(kDefaultFontName, kDefaultFontSize))
            m_editor->document()->setDefaultFont(*font);
        connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat &format) { showFormat(format); });
        // Also when the editor is given a new text and all of it is selected.
        const auto follow = [this] {
            showFormat(m_editor->currentCharFormat());
            showAlignment();
        };
        // Moving between paragraphs can change the alignment while the character format stays the
        // same, so currentCharFormatChanged alone would not keep the alignment buttons right.
        connect(m_editor, &QTextEdit::cursorPositionChanged, this, follow);
        connect(m_editor, &QTextEdit::selectionChanged, this, follow);
        showFormat(m_editor->currentCharFormat());
        showAlignment();
    }
}

void LTTextFormatBar::showDocumentFonts(QTextDocument &document)
{
    struct Run {
        int start;
        int end;
        QTextCharFormat format;
    };
    // The runs are collected first and changed afterwards, because merging a format can split or
    // join the fragments that the loop is walking through.
    QList<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QStringList families = fragment.charFormat().fontFamilies().toStringList();
            // A run without a family is left alone; it takes the document's default font.
            if (!fragment.isValid() || families.isEmpty())
                continue;
            const qz::fonts::FontFace face = drawnFace(families.first());
            // Nothing to add when no face is found, or when the stored name is already the family
            // of its face.
            if (!face.isValid() || face.family == families.first())
                continue;
            QTextCharFormat format;
            // A run stored as "Helvetica-Bold" whose face has the family "Helvetica" gets the list
            // "Helvetica-Bold", "Helvetica". The style name goes along, since the family alone
            // does not tell the bold face from the regular one.
            format.setFontFamilies(QStringList{families.first(), face.family});
            format.setFontStyleName(face.style);
            runs.append({fragment.position(), fragment.position() + fragment.length(), format});
        }
    }
    const bool undoable = document.isUndoRedoEnabled();
    // Turning undo off clears the history and keeps these merges out of it, so the user cannot
    // undo back to runs without their drawable family. The former setting is restored at the end.
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    for (const Run &run : std::as_const(runs)) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        // Merging sets just the families and the style name; size, colour and the rest of the run
        // stay.
        cursor.mergeCharFormat(run.format);
    }
    document.setUndoRedoEnabled(undoable);
}

void LTTextFormatBar::applyFamily(const QString &family)
{
    if (!m_editor || family.isEmpty())
        return;
    // The face of the new family closest to the one the text has now: same weight and slant.
    const QStringList current = m_editor->currentCharFormat().fontFamilies().toStringList();
    // With a mixed selection there is still one current format, and its face decides the weight
    // and slant for the whole selection.
    const qz::fonts::FontFace now = drawnFace(current.isEmpty() ? QString() : current.first());
    const QList<qz::fonts::FontFace> faces = qz::fonts::facesWithFamily(family);
    QTextCharFormat format;
    if (faces.isEmpty()) {
        // For a family without known faces the family name is stored by itself. The empty style
        // name overwrites that of the former font, which would otherwise survive the merge.
        format.setFontFamilies(QStringList{family});
        format.setFontStyleName(QString());
    } else {
        // The first face serves when none has the same weight and slant at width 100. Bold italic
        // text thus stays bold italic if the new family has such a face, and takes the first one
        // if not.
        qz::fonts::FontFace chosen = faces.first();
        for (const qz::fonts::FontFace &face : faces)
            if (face.weight == now.weight && face.italic == now.italic && face.width == 100) {
                chosen = face;
                break;
            }
        format.setFontFamilies(QStringList{chosen.postScriptName, family});
        format.setFontStyleName(chosen.style);
    }
    merge(format, true);
}

void LTTextFormatBar::applySize(double points)
{
    // The size box cannot go below 1, but this method is public and can be called with any number.
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    // The focus stays in the size box, so that its arrows can be used several times in a row.
    merge(format, false);
}

void LTTextFormatBar::applyColor(const QColor &color)
{
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(color);
    merge(format, true);
    // Without an editor merge() returns before it shows anything, so the swatch is set here as
    // well.
    showColor(color);
}

void LTTextFormatBar::applyAlignment(Qt::Alignment alignment)
{
    if (!m_editor)
        return;
    m_editor->setAlignment(alignment);
    m_editor->setFocus(Qt::OtherFocusReason);
    // Aligning moves neither cursor nor selection, so the buttons are brought up to date here
    // instead of waiting for those signals.
    showAlignment();
}

QToolButton *LTTextFormatBar::alignmentButton(Qt::Alignment alignment) const
{
    // Null for an alignment other than the four that have a button.
    return qobject_cast<QToolButton *>(m_alignments->button(int(alignment)));
}

void LTTextFormatBar::chooseColor()
{
    const QColor current = m_shownColor.isValid() ? m_shownColor : QColor(Qt::black);
    std::optional<QColor> chosen;
    if (m_colorChooser) {
        chosen = m_colorChooser(current);
    } else {
        // A cancelled dialog answers an invalid colour, which leaves `chosen` empty just as a
        // cancelled chooser does; the text then keeps its colour.
        const QColor color = QColorDialog::getColor(current, window(), tr("Text Colour"), QColorDialog::ShowAlphaChannel);
        if (color.isValid())
            chosen = color;
    }
    if (chosen)
        applyColor(*chosen);
}

void LTTextFormatBar::merge(const QTextCharFormat &format, bool focusEditor)
{
    if (!m_editor)
        return;
    // The selection, or what is typed next when nothing is selected.
    m_editor->mergeCurrentCharFormat(format);
    if (focusEditor)
        m_editor->setFocus(Qt::OtherFocusReason);
    // Read back from the editor, so the controls show the format it really has now rather than the
    // partial one passed in.
    showFormat(m_editor->currentCharFormat());
}

void LTTextFormatBar::showFormat(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    const qz::fonts::FontFace face = drawnFace(families.isEmpty() ? QString() : families.first());
    {
        const QSignalBlocker quiet(m_family);
        // When no face is found the box keeps the family it showed before.
        if (face.isValid())
            m_family->setCurrentFont(QFont(face.family));
    }
    {
        // Without the blocker setValue() would call applySize() and write the shown size into the
        // text whenever the cursor moves. As the box rounds to one decimal, text of 12.34 points
        // would become 12.3.
        const QSignalBlocker quiet(m_size);
        m_size->setValue(format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0 ? format.fontPointSize()
                                                                                                    : kDefaultFontSize);
    }
    // Text with no foreground brush counts as black.
    const bool coloured = format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush;
    showColor(coloured ? format.foreground().color() : QColor(Qt::black));
}

void LTTextFormatBar::showAlignment()
{
    if (!m_editor)
        return;
    // Only the horizontal part is compared; whatever matches no case below, including no flag at
    // all, shows as left.
    const Qt::Alignment horizontal = m_editor->alignment() & Qt::AlignHorizontal_Mask;
    Qt::Alignment shown = Qt::AlignLeft;
    if (horizontal & Qt::AlignHCenter)
        shown = Qt::AlignHCenter;
    else if (horizontal & Qt::AlignJustify)
        shown = Qt::AlignJustify;
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        shown = Qt::AlignRight;
    // Checking one button unchecks the others in the exclusive group. It emits no idClicked, so
    // the alignment is not applied again.
    if (QAbstractButton *button = m_alignments->button(int(shown)))
        button->setChecked(true);
}

void LTTextFormatBar::showColor(const QColor &color)
{
    // Remembered as the starting colour for the next chooseColor().
    m_shownColor = color;
    QPixmap swatch(18, 14);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(color);
    // The half-pixel offset puts the one-pixel frame on pixel centres, within the 18 x 14 picture.
    painter.drawRect(QRectF(0.5, 0.5, 17, 13));
    painter.end();
    m_color->setIcon(QIcon(swatch));
}

} // namespace qz::lighttable
