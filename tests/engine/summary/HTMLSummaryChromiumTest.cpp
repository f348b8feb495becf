// The preview page in a real browser: a document whose values hold markup and script shows them as
// text, and nothing of them runs. Headless Chromium is the judge; the tests skip without it.

#include "SummaryTestSupport.h"

#include "engine/summary/HTMLSummary.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

using namespace qz;

using qz::HTMLSummaryAttachment;
using qz::HTMLSummaryPage;
using qz::createHTML;
using qz::createHTMLPreviewPage;
using qz::htmlWithAttachmentFiles;

namespace {

const QString kHostileName = QStringLiteral("<b>x</b><script>alert(1)</script>");

class Browser
{
public:
    // Writes the page with its attachments into a fresh folder; answers the page's file.
    QString writePage(const QString &html, const QList<HTMLSummaryAttachment> &attachments = {})
    {
        const QString folder = m_root.filePath(QStringLiteral("page%1").arg(++m_pages));
        QDir().mkpath(folder);
        for (const HTMLSummaryAttachment &attachment : attachments)
            qz::test::writeFile(folder + u'/' + attachment.fileName, attachment.data);
        const QString page = folder + QStringLiteral("/summary.html");
        qz::test::writeFile(page, htmlWithAttachmentFiles(html, attachments).toUtf8());
        return page;
    }

    QString dumpDom(const QString &page)
    {
        const qz::test::ProcessResult result = run(page, {QStringLiteral("--dump-dom")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QString::fromUtf8(result.out);
    }

    QImage screenshot(const QString &page)
    {
        const QString png = page + QStringLiteral(".png");
        const qz::test::ProcessResult result =
            run(page, {QStringLiteral("--screenshot=") + png, QStringLiteral("--window-size=800,600")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

private:
    qz::test::ProcessResult run(const QString &page, QStringList arguments)
    {
        // A fresh profile per run, so no state carries over between pages.
        const QString profile = m_root.filePath(QStringLiteral("profile%1").arg(++m_profiles));
        arguments = QStringList{QStringLiteral("--headless"),
                                QStringLiteral("--no-sandbox"),
                                QStringLiteral("--disable-gpu"),
                                QStringLiteral("--disable-background-networking"),
                                QStringLiteral("--disable-component-update"),
                                QStringLiteral("--disable-sync"),
                                QStringLiteral("--no-first-run"),
                                QStringLiteral("--user-data-dir=") + profile}
                    + arguments + QStringList{QUrl::fromLocalFile(page).toString()};
        return qz::test::runProgram(QStringLiteral("chromium"), arguments, QByteArray(), 90000);
    }

    QTemporaryDir m_root;
    int m_pages = 0;
    int m_profiles = 0;
};

// The rows from the top of the page through its title line, below the preview picture.
QImage titleBand(const QImage &screenshot)
{
    return screenshot.copy(0, 0, screenshot.width(), 100);
}

bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

QVariantMap hostileDocument()
{
    QVariantMap document = summarytest::plainDocument(kHostileName);
    // Values that would retitle the page if any markup of the document got through.
    document.insert(QStringLiteral("Software"), QStringLiteral("<script>document.title='pwned'</script>"));
    document.insert(QStringLiteral("WatermarkItems"),
                    QVariantList{QVariantMap{{QStringLiteral("watermarkType_iOS"), 9},
                                             {QStringLiteral("commentsTag_iOS"),
                                              QStringLiteral("<img src=x onerror=\"document.title='pwned'\">")}},
                                 QVariantMap{{QStringLiteral("watermarkType_iOS"), 1},
                                             {QStringLiteral("textFontName"),
                                              QStringLiteral("x\"><script>document.title='pwned'</script>")}}});
    document.insert(QStringLiteral("kWmkEmbeddedPreview"), summarytest::jpegBytes(Qt::darkGreen));
    return document;
}

} // namespace

TEST(HTMLSummaryInBrowser, HostileNameShowsAsTextAndNoScriptRuns)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("chromium"), QStringLiteral("chromium")));

    Browser browser;
    const HTMLSummaryPage summary = createHTMLPreviewPage(hostileDocument());
    const QString page = browser.writePage(summary.html, summary.attachments);

    const QString dom = browser.dumpDom(page);
    ASSERT_FALSE(dom.isEmpty());
    EXPECT_TRUE(dom.contains(QStringLiteral("<h2>Watermark Name: &lt;b&gt;x&lt;/b&gt;&lt;script&gt;alert(1)&lt;/script&gt;</h2>")))
        << dom.toStdString();
    EXPECT_FALSE(dom.contains(QStringLiteral("<script"))) << dom.toStdString();
    EXPECT_FALSE(dom.contains(QStringLiteral("<b>x</b>")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<img src=\"x\"")));
    // Nothing set a title: setting one would have added the element.
    EXPECT_FALSE(dom.contains(QStringLiteral("<title>"))) << dom.toStdString();
    // The embedded preview picture is shown from its attachment file.
    EXPECT_TRUE(dom.contains(QStringLiteral("<img src=\"preview.jpg\"")));

    // The page looks exactly like the same page whose title gets the name through the DOM's
    // textContent (literal by definition), and unlike one that lets the name's markup through.
    const QString before = QStringLiteral("<h2 >Watermark Name: ");
    const qsizetype from = summary.html.indexOf(before) + before.size();
    const qsizetype to = summary.html.indexOf(QStringLiteral("</h2>"), from);
    ASSERT_GT(from, before.size());
    ASSERT_GT(to, from);
    QString jsName;
    for (const QChar c : kHostileName)
        jsName += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    QString viaDom = summary.html;
    viaDom.replace(from, to - from, QStringLiteral("<span id=n></span>"));
    viaDom.replace(QStringLiteral("</body></html>"),
                   QStringLiteral("<script>document.getElementById('n').textContent = \"%1\";</script></body></html>")
                       .arg(jsName));
    QString raw = summary.html;
    raw.replace(from, to - from, QStringLiteral("<b>x</b>"));

    const QImage shown = browser.screenshot(page);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(hasInk(titleBand(shown)));
    EXPECT_TRUE(shown == browser.screenshot(browser.writePage(viaDom, summary.attachments)));
    EXPECT_FALSE(shown == browser.screenshot(browser.writePage(raw, summary.attachments)));
}

TEST(HTMLSummaryInBrowser, TechnicalFormKeepsMarkupOfTheDocumentInert)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("chromium"), QStringLiteral("chromium")));

    Browser browser;
    const QString dom = browser.dumpDom(browser.writePage(createHTML(hostileDocument(), nullptr, true)));
    ASSERT_FALSE(dom.isEmpty());
    EXPECT_FALSE(dom.contains(QStringLiteral("<script")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<title>")));
    EXPECT_TRUE(dom.contains(QStringLiteral("Created in: &lt;script&gt;document.title='pwned'&lt;/script&gt;")))
        << dom.toStdString();
}
