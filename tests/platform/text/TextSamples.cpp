/*
 * Builds the named styled texts that textSamples() returns, one block for each, running from a
 * plain string to an empty one. The blocks start mostly from font(), which sets just the font, and
 * then copy and alter attributes so that neighbouring runs differ in known ways. PrintTo() shows a
 * sample by its name.
 */
#include "TextSamples.h"

namespace qz::test {

void PrintTo(const TextSample &sample, std::ostream *out)
{
    *out << sample.name;
}

TextAttributes font(const QString &name, double size)
{
    TextAttributes a;
    a.font = TextFont{name, size};
    return a;
}

QList<TextSample> textSamples()
{
    QList<TextSample> samples;

    samples.append({"Plain", AttributedString(QStringLiteral("Copyright 2024 Jane Doe"))});

    {
        AttributedString text;
        TextAttributes red = font(QStringLiteral("Helvetica-Bold"), 48);
        red.bold = true;
        red.foregroundColor = RgbaColor::rgb(1, 0, 0, 1);
        TextAttributes blue = font(QStringLiteral("Times-Roman"), 13.5);
        blue.italic = true;
        blue.underline = true;
        blue.foregroundColor = RgbaColor::rgb(0, 0, 1, 0.5);
        text.append(QStringLiteral("Bold red "), red);
        text.append(QStringLiteral("italic blue"), blue);
        // The same attributes as the first run, after a different one: three runs, but two
        // distinct sets of fonts and colours.
        text.append(QStringLiteral(" red again"), red);
        samples.append({"FontsAndColours", text});
    }

    {
        // Paragraphs with their own alignment, an empty paragraph and a closing line break.
        AttributedString text;
        TextAttributes centred = font(QStringLiteral("Helvetica"), 24);
        centred.paragraphStyle = ParagraphStyle{TextAlignment::Center};
        // Copies keep Helvetica 24, so these paragraphs differ in nothing but their alignment.
        TextAttributes right = centred;
        right.paragraphStyle = ParagraphStyle{TextAlignment::Right};
        TextAttributes justified = centred;
        justified.paragraphStyle = ParagraphStyle{TextAlignment::Justified};
        TextAttributes left = centred;
        left.paragraphStyle = ParagraphStyle{TextAlignment::Left};
        text.append(QStringLiteral("Centred\n"), centred);
        // The empty paragraph is just its line break, so that one character carries its alignment.
        text.append(QStringLiteral("\n"), right);
        text.append(QStringLiteral("Right\n"), right);
        text.append(QStringLiteral("Justified\n"), justified);
        text.append(QStringLiteral("Left"), left);
        samples.append({"Paragraphs", text});
    }

    {
        AttributedString text;
        // U+1F600 takes two UTF-16 units in a QString, so run lengths here differ from character
        // counts.
        text.append(QString::fromUtf8("Café € ✓ 日本語 \U0001F600 Ωmega"), font(QStringLiteral("Helvetica"), 18));
        // Backslash and braces are RTF syntax, so a writer has to escape them.
        text.append(QStringLiteral(" back\\slash {braces} ; tab\there"), TextAttributes());
        text.append(QString(QChar(0x2028)) + QStringLiteral("after a line separator"), font(QString(), 30));
        samples.append({"Characters", text});
    }

    {
        // Colours outside 0..1, a grey colour, stroke and shadow.
        TextAttributes a = font(QString::fromUtf8("Zapf; Dingbats Ü"), 36);
        a.foregroundColor = RgbaColor::rgb(1.5, -0.25, 0.5, 0.75);
        a.strokeWidth = -3;
        a.strokeColor = RgbaColor::grey(0.25, 1);
        a.shadow = TextShadow{QSizeF(2.5, -4), 3, RgbaColor::rgb(0, 0, 0, 0.5)};
        TextAttributes b = a;
        // A shadow may come without a colour, and with no blur.
        b.shadow = TextShadow{QSizeF(1, 1), 0, std::nullopt};
        b.strokeWidth = 0;
        b.strokeColor.reset();
        AttributedString text(QStringLiteral("Outlined"), a);
        text.append(QStringLiteral(" shadowed"), b);
        samples.append({"StrokeAndShadow", text});
    }

    // No characters, hence no runs to carry attributes.
    samples.append({"Empty", AttributedString()});
    return samples;
}

} // namespace qz::test
