// Escaping of document values for HTML text, quoted attributes and the font-family declaration.

#include "engine/summary/HTMLEscaping.h"

#include <gtest/gtest.h>

using namespace qz;

using qz::textToHTMLEntity;

namespace {

struct EscapeCase {
    const char16_t *text;
    const char16_t *escaped;
};

} // namespace

TEST(TextToHTMLEntity, ReplacesInTheDocumentedOrder)
{
    const EscapeCase cases[] = {
        {u"A & B <C>", u"A &amp; B &lt;C&gt;"},
        {u"one\ntwo", u"one<br>\ntwo"},
        {u"\u00A9 2024", u"&copy;\n 2024"},
        {u"R\u00AE", u"R&reg;\n"},
        {u"say \"hi\"", u"say   &quot;hi  &quot;"},
        {u"\u2018quoted\u2019", u"&#39;quoted&#39;"},
        // An ampersand is escaped first, so the entities added later are not escaped again.
        {u"&lt;", u"&amp;lt;"},
        // The plain apostrophe and the carriage return stay.
        {u"it's\r", u"it's\r"},
        {u"", u""},
    };
    for (const EscapeCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(textToHTMLEntity(text), QString::fromUtf16(c.escaped)) << text.toStdString();
    }
}

TEST(TextToHTMLEntity, NullStaysNullAndEmptyStaysEmpty)
{
    EXPECT_TRUE(textToHTMLEntity(QString()).isNull());
    const QString empty = textToHTMLEntity(QStringLiteral(""));
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(HtmlAttributeText, NeitherQuoteCanEndTheAttribute)
{
    EXPECT_EQ(qz::htmlAttributeText(QStringLiteral("a'b\"c<d>&e")), QStringLiteral("a&#39;b&quot;c&lt;d&gt;&amp;e"));
    EXPECT_EQ(qz::htmlAttributeText(QStringLiteral("logo.png")), QStringLiteral("logo.png"));
}

TEST(CssFontFamilyText, KeepsNamesAndEscapesEverythingThatCouldEndTheDeclaration)
{
    const EscapeCase cases[] = {
        {u"Helvetica", u"Helvetica"},
        {u"Times-Roman", u"Times-Roman"},
        {u"Helvetica Neue", u"Helvetica Neue"},
        {u"Nimbus_Sans", u"Nimbus_Sans"},
        {u"\u00C9l\u00E9gante", u"\u00C9l\u00E9gante"},
        {u"x;background:url(http://a)", u"x\\3b background\\3a url\\28 http\\3a \\2f \\2f a\\29 "},
        {u"a\"b'c", u"a\\22 b\\27 c"},
        {u"a}b{", u"a\\7d b\\7b "},
    };
    for (const EscapeCase &c : cases) {
        const QString name = QString::fromUtf16(c.text);
        EXPECT_EQ(qz::cssFontFamilyText(name), QString::fromUtf16(c.escaped)) << name.toStdString();
    }
}
