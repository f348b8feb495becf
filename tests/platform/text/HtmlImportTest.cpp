/*
 * Checks what the HTML reader makes of a page: its text, character attributes and paragraph
 * alignment, and that it leaves named resources alone. The first test reads one styled page and
 * looks up attributes at chosen positions. The second builds a style sheet and a pipe in a
 * temporary folder and points pages at them and at a device. A resource that was opened would show
 * as a red letter or as a test that never ends.
 */
#include "platform/text/HtmlImport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using qz::RgbaColor;
using qz::TextAlignment;

TEST(HtmlImport, ReadsFontsColoursAndAlignment)
{
    const qz::AttributedString text = qz::html::read(
        R"(<html><body><p align="center"><span style="font-family:'Times New Roman'; font-size:24pt; color:#ff0000; font-weight:bold">Red</span> plain<br>next</p>)"
        R"(<p style="text-align:right"><i><u>right</u></i></p></body></html>)");
    // A br becomes U+2028, a line break inside the paragraph, while the border between two
    // paragraphs becomes a newline. No newline follows the last paragraph.
    ASSERT_EQ(text.string(), QStringLiteral("Red plain") + QChar(0x2028) + QStringLiteral("next\nright"));

    const qz::TextAttributes red = text.attributesAt(0);
    ASSERT_TRUE(red.font);
    // The family name from the page goes into postScriptName as it stands, without its quotes.
    EXPECT_EQ(red.font->postScriptName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(red.font->pointSize, 24);
    EXPECT_TRUE(red.bold);
    EXPECT_EQ(red.foregroundColor, RgbaColor::rgb(1, 0, 0, 1));
    EXPECT_EQ(red.paragraphStyle, qz::ParagraphStyle{TextAlignment::Center});

    // Position 4 is the p of "plain", just outside the span, so neither the size nor the colour of
    // the span may reach it.
    const qz::TextAttributes plain = text.attributesAt(4);
    ASSERT_TRUE(plain.font);
    EXPECT_EQ(plain.font->pointSize, 12) << "text without a size is 12 points";
    // A page that names no colour leaves the field empty, which is different from black.
    EXPECT_FALSE(plain.foregroundColor);

    const qz::TextAttributes right = text.attributesAt(text.length() - 1);
    EXPECT_TRUE(right.italic);
    EXPECT_TRUE(right.underline);
    EXPECT_EQ(right.paragraphStyle, qz::ParagraphStyle{TextAlignment::Right});
}

// Style sheets and pictures named by document HTML are never opened: a received document must not
// read local files, block on a pipe or read a device for ever.
TEST(HtmlImport, NamedResourcesAreNeverLoaded)
{
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("red.css"));
    QFile css(sheet);
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    // The rule would turn the paragraph red, so a missing colour below shows that the sheet was
    // not applied. Closing the file puts the rule on disk before a page refers to it.
    css.write("p { color: #ff0000 }\n");
    css.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe.css"));
    // Opening a pipe for reading waits until someone opens it for writing. Nobody does here, so a
    // reader that followed the link would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QByteArray url = QUrl::fromLocalFile(sheet).toEncoded();
    const QByteArray pipeUrl = QUrl::fromLocalFile(pipe).toEncoded();
    const QList<std::pair<const char *, QByteArray>> cases{
        {"link", "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + url + "\"></head><body><p>x</p></body></html>"},
        {"import", "<html><head><style>@import url(\"" + url + "\");</style></head><body><p>x</p></body></html>"},
        {"link to a pipe", "<html><head><link rel=\"stylesheet\" href=\"" + pipeUrl + "\"></head><body><p>x</p></body></html>"},
        {"import of a device", "<html><head><style>@import url(\"file:///dev/zero\");</style></head><body><p>x</p></body></html>"},
        {"picture", "<html><body><p>x<img src=\"file:///dev/zero\"></p></body></html>"},
    };
    for (const auto &[name, html] : cases) {
        const qz::AttributedString text = qz::html::read(html);
        ASSERT_GE(text.length(), 1) << name;
        // Only the first character is compared, which leaves open what the reader puts in the
        // place of the picture.
        EXPECT_EQ(text.string().left(1), QStringLiteral("x")) << name;
        EXPECT_FALSE(text.attributesAt(0).foregroundColor) << name;
    }
    // The same rule written in the page itself still applies.
    const qz::AttributedString inline_ = qz::html::read("<html><head><style>p { color: #ff0000 }</style></head><body><p>x</p></body></html>");
    // This is the counter-check: without it, the missing colours above could also mean that style
    // rules have no effect at all.
    EXPECT_EQ(inline_.attributesAt(0).foregroundColor, RgbaColor::rgb(1, 0, 0, 1));
}
