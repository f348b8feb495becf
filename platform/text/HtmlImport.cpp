/*
 * Lets QTextDocument parse HTML and walks the result block by block and fragment by fragment,
 * turning each format into text attributes. Both entry points share that walk: one builds a
 * document from UTF-8 bytes first, the other takes a document as it is. The alignment belongs to
 * the block, so it is added to each fragment's attributes after the character format has been
 * converted.
 */
#include "platform/text/HtmlImport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace qz::html {

namespace {

TextAttributes attributesOf(const QTextCharFormat &format)
{
    TextAttributes a;
    TextFont font;
    // Only the first family of the list is kept; the fallbacks after it are lost.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        font.postScriptName = families.first();
    // A point size wins over a pixel size. With neither above zero, the font keeps the default
    // size of TextFont.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        font.pointSize = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        font.pointSize = format.intProperty(QTextFormat::FontPixelSize);
    a.font = font;
    // DemiBold (600) and heavier count as bold, so a weight of 500 reads as regular.
    a.bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::DemiBold;
    a.italic = format.fontItalic();
    a.underline = format.fontUnderline();
    // Without a foreground brush the colour stays unset, which keeps "no colour given" apart from
    // an explicit black.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        a.foregroundColor = RgbaColor::fromQColor(format.foreground().color());
    return a;
}

std::optional<ParagraphStyle> paragraphStyleOf(const QTextBlockFormat &format)
{
    // An alignment that was never set gives no paragraph style, whereas an explicit left alignment
    // gives one.
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return std::nullopt;
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return ParagraphStyle{TextAlignment::Center};
    if (horizontal & Qt::AlignJustify)
        return ParagraphStyle{TextAlignment::Justified};
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return ParagraphStyle{TextAlignment::Right};
    return ParagraphStyle{TextAlignment::Left};
}

// Document HTML comes from files sent by anyone: style sheets named by <link> or @import and
// pictures named by <img> are never loaded (a path may name a pipe, a device or a private file).
class ResourceFreeDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

} // namespace

AttributedString read(const QByteArray &utf8Html)
{
    ResourceFreeDocument document;
    document.setHtml(QString::fromUtf8(utf8Html));
    return fromDocument(document);
}

AttributedString fromDocument(const QTextDocument &document)
{
    AttributedString result;
    TextAttributes last;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const std::optional<ParagraphStyle> paragraph = paragraphStyleOf(block.blockFormat());
        // The line break goes in front of every block but the first, so the text does not end in
        // an extra one. It carries the attributes left by the block before, since it ends that
        // line.
        if (block != document.begin())
            result.append(QStringLiteral("\n"), last);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            TextAttributes attributes = attributesOf(fragment.charFormat());
            attributes.paragraphStyle = paragraph;
            result.append(fragment.text(), attributes);
            last = attributes;
        }
        // A block without fragments leaves the font of earlier text in place but must still pass
        // its own alignment to the line break that follows it.
        last.paragraphStyle = paragraph;
    }
    return result;
}

} // namespace qz::html
