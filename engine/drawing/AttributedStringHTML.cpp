/*
 * Turns styled text into an HTML fragment by building a QTextDocument and letting Qt write it out.
 * The runs are walked in order and cut at line breaks; each piece is inserted with its run's
 * character format, and each paragraph takes the alignment found at its first character. Qt's
 * output is a whole document, so the parts around the body's content are cut away at the end.
 */
#include "engine/drawing/AttributedStringHTML.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

namespace qz {

namespace {

// Only attributes that are set go into the format; an empty font name or a size of 0 or less
// leaves the document's default in force.
QTextCharFormat charFormat(const qz::TextAttributes &a)
{
    QTextCharFormat format;
    if (a.font) {
        if (!a.font->postScriptName.isEmpty())
            format.setFontFamilies({a.font->postScriptName});
        if (a.font->pointSize > 0)
            format.setFontPointSize(a.font->pointSize);
    }
    if (a.bold)
        format.setFontWeight(QFont::Bold);
    if (a.italic)
        format.setFontItalic(true);
    if (a.underline)
        format.setFontUnderline(true);
    if (a.foregroundColor)
        format.setForeground(a.foregroundColor->toQColor());
    return format;
}

Qt::Alignment alignmentOf(const qz::TextAttributes &a)
{
    if (!a.paragraphStyle)
        return Qt::AlignLeft;
    switch (a.paragraphStyle->alignment) {
    case qz::TextAlignment::Center:
        return Qt::AlignHCenter;
    case qz::TextAlignment::Right:
        return Qt::AlignRight;
    case qz::TextAlignment::Justified:
        return Qt::AlignJustify;
    case qz::TextAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

QString newHtmlForAttributedString(const qz::AttributedString &text)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    const QString &s = text.string();
    // Kept across runs: a paragraph may span several, and its alignment is set only by the piece
    // that starts it.
    qsizetype paragraphStart = 0;
    for (const qz::TextRun &run : text.runs()) {
        const QTextCharFormat format = charFormat(run.attributes);
        qsizetype from = run.start;
        // Goes one past the run's last character so that the end of the run flushes what is left.
        // In a single run "ab\ncd", i = 2 inserts "ab" and opens a paragraph starting at 3, and i
        // = 5 inserts "cd". The end is tested first, so s is not read there.
        for (qsizetype i = run.start; i <= run.end(); ++i) {
            const bool end = i == run.end();
            const bool lineBreak = !end && (s.at(i) == u'\n' || s.at(i) == u'\r' || s.at(i) == QChar::ParagraphSeparator);
            if (!end && !lineBreak)
                continue;
            if (from == paragraphStart) {
                QTextBlockFormat block = cursor.blockFormat();
                block.setAlignment(alignmentOf(text.attributesAt(paragraphStart)));
                cursor.setBlockFormat(block);
            }
            if (i > from)
                cursor.insertText(s.mid(from, i - from), format);
            if (lineBreak) {
                // The fresh block format stops the new paragraph from inheriting the last one's
                // alignment; the character format gives an empty paragraph the run's font.
                cursor.insertBlock(QTextBlockFormat(), format);
                // In a run "a\r\nb", i moves from 1 to 2 and the next paragraph starts at 3, so
                // the pair makes one break.
                if (s.at(i) == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n')
                    ++i;
                paragraphStart = i + 1;
            }
            from = i + 1;
        }
    }
    QString html = document.toHtml();
    // Only the body's content: no doctype, html, head (with its style sheet) or body elements.
    static const QRegularExpression doctype(QStringLiteral("<!DOCTYPE[^>]*>\\s*"), QRegularExpression::CaseInsensitiveOption);
    // The head holds a style sheet of several lines, so the dot has to match line ends as well.
    static const QRegularExpression head(QStringLiteral("<head>.*</head>\\s*"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("</?(html|body|xml)\\b[^>]*>\\s*"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression xmlDeclaration(QStringLiteral("<\\?xml[^>]*\\?>\\s*"));
    // toHtml() escapes angle brackets in the text, so these patterns meet only real markup, and a
    // typed "<body>" survives.
    html.remove(doctype).remove(head).remove(tags).remove(xmlDeclaration);
    return html;
}

} // namespace qz
