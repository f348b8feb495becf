// Writing a page and its attachments into the output folder: names stay inside it, the page keeps
// its name, and links in the folder are replaced rather than written through.

#include "preview-plugin/host/PreviewFolderWriter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qz;

using qz::preview::PreviewFolderWriter;

namespace {

qz::HTMLSummaryAttachment attachment(const QString &name, const QString &fileName, const QByteArray &data)
{
    return qz::HTMLSummaryAttachment{name, fileName, QStringLiteral("image/png"), data};
}

} // namespace

TEST(PreviewFolderWriter, AttachmentNamedLikeThePageMovesAside)
{
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("new/out"));
    const QString html = QStringLiteral("<img src='cid:index.html'><img src='cid:a.png'>");
    PreviewFolderWriter writer(out);
    QString error;
    ASSERT_TRUE(writer.write(html,
                             {attachment(QStringLiteral("index.html"), QStringLiteral("INDEX.html"), "picture"),
                              attachment(QStringLiteral("a.png"), QStringLiteral("a.png"), "a")},
                             &error))
        << error.toStdString();
    EXPECT_EQ(writer.pagePath(), QFileInfo(out).canonicalFilePath() + QStringLiteral("/index.html"));
    EXPECT_EQ(qz::test::readFile(writer.pagePath()), QByteArrayLiteral("<img src='INDEX-2.html'><img src='a.png'>"));
    EXPECT_EQ(qz::test::readFile(out + QStringLiteral("/INDEX-2.html")), QByteArrayLiteral("picture"));
}

TEST(PreviewFolderWriter, NamesThatWouldLeaveTheFolderAreRefused)
{
    for (const QString &name : {QStringLiteral("../escaped.png"), QStringLiteral("sub/escaped.png"),
                                QStringLiteral(".escaped.png"), QStringLiteral(".."), QString()}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir work;
        const QString out = work.filePath(QStringLiteral("out"));
        PreviewFolderWriter writer(out);
        QString error;
        EXPECT_FALSE(writer.write(QStringLiteral("<p>page</p>"), {attachment(name, name, "x")}, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("refusing to write"))) << error.toStdString();
        EXPECT_TRUE(writer.pagePath().isEmpty());
        EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("out")});
        EXPECT_TRUE(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST(PreviewFolderWriter, LinksInTheFolderAreReplacedNotFollowed)
{
    QTemporaryDir work;
    const QString outside = work.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(qz::test::writeFile(outside, QByteArrayLiteral("keep")));
    const QString out = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QFile::link(outside, out + QStringLiteral("/a.png")));
    ASSERT_TRUE(QFile::link(outside, out + QStringLiteral("/index.html")));

    PreviewFolderWriter writer(out);
    QString error;
    ASSERT_TRUE(writer.write(QStringLiteral("page"), {attachment(QStringLiteral("a.png"), QStringLiteral("a.png"), "new")},
                             &error))
        << error.toStdString();
    EXPECT_EQ(qz::test::readFile(outside), QByteArrayLiteral("keep"));
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("index.html")})
        EXPECT_FALSE(QFileInfo(out + u'/' + name).isSymLink()) << name.toStdString();
    EXPECT_EQ(qz::test::readFile(out + QStringLiteral("/a.png")), QByteArrayLiteral("new"));
    EXPECT_EQ(qz::test::readFile(out + QStringLiteral("/index.html")), QByteArrayLiteral("page"));
}
