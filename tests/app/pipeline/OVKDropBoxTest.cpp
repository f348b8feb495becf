// The drop box: which drags it takes, what a drop of files or text does, and its red frame.

#include "app/pipeline/OVKDropBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>

using namespace qz;

namespace {

// One call of the box's action. The URL is copied during the call, so a later drop that changes
// the box's URL leaves earlier records as they were.
struct Sent
{
    OVKDropBox *sender = nullptr;
    QUrl url;
};

class DropBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.resize(200, 120);
        box.setTarget(&target);
        // The URL is read inside the action, so the tests also prove that the box has stored the
        // dropped URL before it calls the action.
        box.setAction([this](OVKDropBox *sender) { sent.push_back({sender, sender->url()}); });
        OVKDropBox::setOpenFiles([this](const QStringList &paths) { opened.push_back(paths); });
    }
    // The handler is set through the class, not the box, and captures this fixture, so it has to
    // be cleared before the fixture is destroyed.
    void TearDown() override { OVKDropBox::setOpenFiles({}); }

    // Enters the box with the data; answers whether the box took the drag.
    bool enter(QMimeData *data)
    {
        QDragEnterEvent event(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &event);
        return event.isAccepted();
    }
    void drop(QMimeData *data)
    {
        // A refused drag ends only this helper: the drop is not sent, the failure is recorded and
        // the calling test carries on.
        ASSERT_TRUE(enter(data));
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &event);
    }
    // The caller owns the returned data and must keep it alive while events carry it; the tests
    // hold it in a unique_ptr.
    static QMimeData *files(const QStringList &paths)
    {
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }

    // Declared before the box, so it is destroyed after it and the box's target outlives the box.
    QObject target;
    OVKDropBox box;
    std::vector<Sent> sent;
    std::vector<QStringList> opened;
};

} // namespace

TEST_F(DropBox, ThreeFilesGoToTheOpenFilesEntryAndTheFirstBecomesTheUrl)
{
    // The space in the second name checks that a path comes back unchanged after its trip through
    // a file URL.
    const QStringList paths{QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/b b.nef"), QStringLiteral("/photos/c.tif")};
    std::unique_ptr<QMimeData> data(files(paths));
    drop(data.get());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], paths);
    EXPECT_EQ(box.url(), QUrl::fromLocalFile(paths[0]));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sender, &box);
    EXPECT_EQ(sent[0].url, QUrl::fromLocalFile(paths[0]));
    EXPECT_FALSE(box.dragging());
}

TEST_F(DropBox, OneFileOnlyTriggersTheActionAndTextReusesTheEarlierUrl)
{
    std::unique_ptr<QMimeData> one(files({QStringLiteral("/photos/one.png")}));
    drop(one.get());
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(sent.size(), 1u);

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    drop(&text);
    ASSERT_EQ(sent.size(), 2u);
    // Text brings no URL, so the second call reports the one left by the first drop.
    EXPECT_EQ(sent[1].url, QUrl::fromLocalFile(QStringLiteral("/photos/one.png")));
}

TEST_F(DropBox, NoActionWithoutUrlOrTarget)
{
    QMimeData text;
    text.setText(QStringLiteral("nothing dropped before"));
    drop(&text);
    EXPECT_TRUE(sent.empty());

    std::unique_ptr<QMimeData> one(files({QStringLiteral("/photos/one.png")}));
    {
        // The target dies at the end of this block, before the drop. The drop must still store the
        // URL, but the action must not run.
        QObject shortLived;
        box.setTarget(&shortLived);
    }
    drop(one.get());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(box.url(), QUrl::fromLocalFile(QStringLiteral("/photos/one.png")));
}

TEST_F(DropBox, TakesImageDataButNotOtherKinds)
{
    QMimeData jpeg;
    jpeg.setData(QStringLiteral("image/jpeg"), QByteArray("\xff\xd8\xff", 3));
    EXPECT_TRUE(enter(&jpeg));
    QMimeData nef;
    nef.setData(QStringLiteral("image/x-nikon-nef"), QByteArray("II*", 3));
    EXPECT_TRUE(enter(&nef));
    QMimeData other;
    other.setData(QStringLiteral("application/x-spreadsheet"), QByteArray("1,2"));
    box.setProperty("dummy", 0);
    // The fixture's box has taken two drags without a leave or drop, so a new box is needed for
    // dragging() to show what this drag alone did.
    OVKDropBox fresh;
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&fresh, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_FALSE(fresh.dragging());
}

TEST_F(DropBox, AHoveringDragFramesTheBoxInRed)
{
    // Each call renders the box afresh. In the 200 by 120 box, (1, 60) lies on the left edge at
    // half height, while (100, 60) below is the centre, which the frame must leave uncovered.
    const auto edge = [this] { return QColor(box.grab().toImage().pixel(1, 60)); };
    EXPECT_NE(edge(), QColor(Qt::red));
    std::unique_ptr<QMimeData> one(files({QStringLiteral("/photos/one.png")}));
    ASSERT_TRUE(enter(one.get()));
    EXPECT_TRUE(box.dragging());
    EXPECT_EQ(edge(), QColor(Qt::red));
    EXPECT_NE(QColor(box.grab().toImage().pixel(100, 60)), QColor(Qt::red));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&box, &leave);
    EXPECT_FALSE(box.dragging());
    EXPECT_NE(edge(), QColor(Qt::red));
}
