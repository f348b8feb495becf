// Writing a page and its attachments into the output folder: names stay inside it, the page keeps
// its name, and nothing is written through a link, a pipe or a folder at a name.

#include "preview-plugin/host/PreviewFolderWriter.h"
#include "tests/support/PlantedAtName.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <iostream>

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

// A link to the user's private file, a named pipe or a folder where the page or an attachment goes:
// nothing is written through it or into it, it stays, and the error says why.
class PreviewFolderWriterAtTheName : public ::testing::TestWithParam<std::tuple<qz::test::AtTheName, const char *>>
{
};

TEST_P(PreviewFolderWriterAtTheName, WritesNothingThroughWhatStandsThereAndSaysWhy)
{
    const qz::test::AtTheName &thing = std::get<0>(GetParam());
    const QString name = QString::fromUtf8(std::get<1>(GetParam()));
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    qz::test::PlantedAtName planted(thing, out + u'/' + name, work.filePath(QStringLiteral("private")));
    if (!planted.plantable()) {
        std::cerr << "left out: \"" << thing.name << "\" (giving a link to another user needs root; CI runs as root)\n";
        return;
    }
    ASSERT_TRUE(planted.plant());

    // An attachment is written before the page (and stays when the page cannot be): one only where
    // it meets what is planted.
    QList<qz::HTMLSummaryAttachment> attachments;
    if (name == QStringLiteral("a.png"))
        attachments.append(attachment(QStringLiteral("a.png"), QStringLiteral("a.png"), "new"));
    PreviewFolderWriter writer(out);
    QString error;
    EXPECT_FALSE(writer.write(QStringLiteral("page"), attachments, &error));

    EXPECT_TRUE(planted.leftAsItWas());
    EXPECT_TRUE(error.contains(QString::fromUtf8(thing.reason))) << error.toStdString();
    EXPECT_TRUE(writer.pagePath().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, PreviewFolderWriterAtTheName,
                         ::testing::Combine(::testing::ValuesIn(qz::test::kThingsAtTheName),
                                            ::testing::Values("a.png", "index.html")),
                         [](const auto &info) {
                             return qz::test::asTestName(std::string(std::get<0>(info.param).name) + " at "
                                                         + std::get<1>(info.param));
                         });
