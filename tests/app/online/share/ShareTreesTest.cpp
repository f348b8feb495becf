// The sharing pane's trees: the public search and its owner tree, the user's albums, selection and
// expansion, sign-out, and the texts from replies shown as plain text.

#include "ShareTestSupport.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKUserSession.h"
#include "platform/notify/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

using namespace qz;

using namespace qz::test;
using qz::online::DictionaryTreeModel;

namespace {

// An invalid parent index stands for the root, so the same helper reads the top level. It reads
// the lower-case "name" of owners and albums; a file leaf, which uses "Name", would give an empty
// string.
QStringList childNames(DictionaryTreeModel *tree, const QModelIndex &parent)
{
    QStringList names;
    for (int row = 0; row < tree->rowCount(parent); ++row)
        names << tree->record(tree->index(row, 0, parent)).value(QStringLiteral("name")).toString();
    return names;
}

} // namespace

class ShareTrees : public ShareFixture
{
};

TEST_F(ShareTrees, PublicSearchGroupsAlbumsByTheExactOwnerText)
{
    // The records are chosen to catch loose grouping: "ann" and "Ann" differ only in case, "*"
    // would match every owner if it were taken as a pattern, and Photos has type 1, so it is not a
    // watermark album and must be left out.
    scriptJson(QStringLiteral("api/getPublicAlbumIDs"),
               {{QStringLiteral("albums"),
                 QJsonArray{albumRecord(QStringLiteral("1"), QStringLiteral("Logos"), QStringLiteral("ann")),
                            albumRecord(QStringLiteral("2"), QStringLiteral("Frames"), QStringLiteral("Ann")),
                            albumRecord(QStringLiteral("3"), QStringLiteral("Stars"), QStringLiteral("*")),
                            albumRecord(QStringLiteral("4"), QStringLiteral("Photos"), QStringLiteral("ann"), QStringLiteral("1")),
                            albumRecord(QStringLiteral("5"), QStringLiteral("Arcs"), QStringLiteral("ann"))}}});
    // The search text goes to the service and is not applied again to the reply: Stars, Frames and
    // Arcs have no "o" and are listed all the same.
    view->albumSearchField()->setText(QStringLiteral("o"));
    view->getPublicAlbums();
    DictionaryTreeModel *tree = view->mPublicTree();
    ASSERT_TRUE(waitUntil([&] { return tree->rowCount() > 0; }));

    // One owner node per exact owner text, in sorted order, each with only its own watermark albums.
    ASSERT_EQ(tree->rowCount(), 3);
    // The order is by character code, where "*" comes before the capitals and those before the
    // small letters. Within an owner, albums are sorted as well: Arcs stands before Logos although
    // it came last in the reply.
    const QStringList owners{QStringLiteral("*"), QStringLiteral("Ann"), QStringLiteral("ann")};
    const QList<QStringList> albums{{QStringLiteral("Stars")}, {QStringLiteral("Frames")},
                                    {QStringLiteral("Arcs"), QStringLiteral("Logos")}};
    for (int row = 0; row < 3; ++row) {
        const QModelIndex owner = tree->index(row, 0);
        const QVariantMap record = tree->record(owner);
        EXPECT_EQ(record.value(QStringLiteral("owner")).toString(), owners.at(row));
        EXPECT_EQ(record.value(QStringLiteral("name")).toString(), QString());
        EXPECT_EQ(childNames(tree, owner), albums.at(row)) << owners.at(row).toStdString();
        // Grouping takes the owner out of each album's record; it is kept on the parent node
        // alone.
        for (int child = 0; child < tree->rowCount(owner); ++child)
            EXPECT_FALSE(tree->record(tree->index(child, 0, owner)).contains(QStringLiteral("owner")));
    }
    // The owner node shows its owner; the search went out with its filters and type 2.
    EXPECT_EQ(tree->data(tree->index(1, 0)).toString(), QStringLiteral("Ann"));
    const QMap<QString, QString> query = requestsTo(QStringLiteral("api/getPublicAlbumIDs")).first().parameters();
    EXPECT_EQ(query.value(QStringLiteral("albumname")), QStringLiteral("o"));
    // The owner field was left blank, and a blank filter is left out of the request instead of
    // being sent as empty text.
    EXPECT_FALSE(query.contains(QStringLiteral("ownername")));
    EXPECT_EQ(query.value(QStringLiteral("type")), QStringLiteral("2"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Getting Public Ablums...")));
    EXPECT_EQ(statuses.last(), QStringLiteral("Public Albums listed has been updated"));
    EXPECT_FALSE(view->progressAnimating());
}

TEST_F(ShareTrees, SearchFromInsideADeliveryIsIgnoredAndWithoutTokenTheUserIsTold)
{
    QObject context;
    // The observer starts a search while the notification is still being delivered. The token is
    // valid at this point, so nothing but the pane's check for a running delivery holds the search
    // back, and it does so without an alert.
    qz::NotificationCenter::defaultCenter().addObserver(QStringLiteral("test.busy"), &context,
                                                        [this](const qz::Notification &) { view->getPublicAlbums(); });
    qz::NotificationCenter::defaultCenter().post(QStringLiteral("test.busy"));
    EXPECT_TRUE(user.alerts().isEmpty());

    view->userSession()->setAccess_token(QString());
    view->getPublicAlbums();
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().first().message, QStringLiteral("Quovera Public Albums.."));
    EXPECT_EQ(user.alerts().first().informativeText, QStringLiteral("You need to login before requesting public albums."));
    // One beep in all: the search ignored during the delivery made none.
    EXPECT_EQ(user.beeps(), 1);
    // The client refuses without a token: nothing reaches the service and nothing keeps spinning.
    QTest::qWait(150);
    // This covers both searches, the ignored one and the one without a token.
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_FALSE(view->progressAnimating());
}

TEST_F(ShareTrees, UserWithoutWatermarkAlbumsSeesOneNoAlbumsNode)
{
    // The only album has type 1, so after filtering nothing is left to list.
    listUserAlbums({albumRecord(QStringLiteral("7"), QStringLiteral("Holiday"), QStringLiteral("ann"), QStringLiteral("1"))});
    DictionaryTreeModel *tree = view->mUserAblumTree();
    ASSERT_EQ(tree->rowCount(), 1);
    EXPECT_EQ(tree->record(tree->index(0, 0)),
              (QVariantMap{{QStringLiteral("owner"), QStringLiteral("Current User")}, {QStringLiteral("name"), QStringLiteral("-No Albums-")}}));
    // The row put in for an empty list is not an album: no current album is set, and so no file
    // listing is requested either.
    EXPECT_TRUE(view->qvAlbum()->albumID().isNull());
    EXPECT_TRUE(waitUntil([&] { return statuses.contains(QStringLiteral("Albums listed has been updated")); }));
    EXPECT_TRUE(requestsTo(QStringLiteral("api/getAllFilesInAlbum")).isEmpty());
}

TEST_F(ShareTrees, SelectingAUserAlbumMakesItCurrentAndDeselectingEmptiesIt)
{
    listUserAlbums({albumRecord(QStringLiteral("9"), QStringLiteral("Marks"), QStringLiteral("ann")),
                    albumRecord(QStringLiteral("8"), QStringLiteral("Borders"), QStringLiteral("ann"))});
    // Sorted by name; the first row is selected and listed.
    EXPECT_EQ(childNames(view->mUserAblumTree(), QModelIndex()), (QStringList{QStringLiteral("Borders"), QStringLiteral("Marks")}));
    // Borders comes first by name although Marks was first in the reply, so the current album is
    // "8" and not "9".
    EXPECT_EQ(view->qvAlbum()->albumID(), QStringLiteral("8"));
    EXPECT_EQ(view->albumNameField()->text(), QStringLiteral("Borders"));
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(QStringLiteral("api/getAllFilesInAlbum")).isEmpty(); }));
    EXPECT_EQ(requestsTo(QStringLiteral("api/getAllFilesInAlbum")).first().parameters().value(QStringLiteral("albumid")),
              QStringLiteral("8"));

    view->mUserOutlineTree()->clearSelection();
    EXPECT_EQ(view->qvAlbum()->albumID(), QStringLiteral(""));
    // For QString, a null string equals "" under ==, so the line above cannot tell them apart.
    // Deselecting leaves an empty id, whereas a pane that has no album has a null one.
    EXPECT_FALSE(view->qvAlbum()->albumID().isNull());
}

TEST_F(ShareTrees, ExpandingTheListedAlbumSelectsItsFirstLeafInItsOwnTree)
{
    // Scripted before the albums are listed, because the listing of the first album's files goes
    // out as soon as the tree is filled.
    scriptJson(QStringLiteral("api/getAllFilesInAlbum"),
               {{QStringLiteral("albumid"), QStringLiteral("8")},
                {QStringLiteral("albumname"), QStringLiteral("Borders")},
                {QStringLiteral("files"), QJsonArray{fileRecord(QStringLiteral("31"), QStringLiteral("a.qzk4"), QStringLiteral("G1"),
                                                                QStringLiteral("https://x.invalid/31a.qzk4"))}}});
    listUserAlbums({albumRecord(QStringLiteral("8"), QStringLiteral("Borders"), QStringLiteral("ann"))});
    DictionaryTreeModel *tree = view->mUserAblumTree();
    const QModelIndex album = tree->index(0, 0);
    ASSERT_TRUE(waitUntil([&] { return tree->rowCount(album) == 1; }));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Details of Album 'Borders' downloaded.")));

    // The public tree gets a row and a selection of its own, so that a selection made in the wrong
    // tree would show.
    view->mPublicTree()->setContent({QVariantMap{{QStringLiteral("owner"), QStringLiteral("bob")}}});
    view->mPublicOutlineTree()->selectionModel()->select(view->mPublicTree()->index(0, 0),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Collapsing first makes sure the next call really opens the node: QTreeView::expand does
    // nothing for one that is already open, and the selection of the first leaf hangs on that
    // expansion.
    view->mUserOutlineTree()->collapse(album);
    view->mUserOutlineTree()->expand(album);
    const QModelIndexList selected = view->mUserOutlineTree()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), tree->index(0, 0, album));
    // The public tree keeps its own selection; the leaf carries no "id", so nothing is listed.
    EXPECT_EQ(view->mPublicOutlineTree()->selectionModel()->selectedRows().first(), view->mPublicTree()->index(0, 0));
    EXPECT_TRUE(requestsTo(QStringLiteral("register/getPublicFiles")).isEmpty());
    EXPECT_FALSE(view->progressAnimating());
}

TEST_F(ShareTrees, SignOutEmptiesBothTreesAndTheCurrentAlbum)
{
    // Fills the user tree and makes album "8" current, so that sign-out has something to empty on
    // that side.
    listUserAlbums({albumRecord(QStringLiteral("8"), QStringLiteral("Borders"), QStringLiteral("ann"))});
    view->mPublicTree()->setContent({QVariantMap{{QStringLiteral("owner"), QStringLiteral("bob")}}});
    scriptJson(QStringLiteral("/oauthapi/oauthapi/logout"), {});
    view->userSession()->setUserEmail(QStringLiteral("ann@example.invalid"));
    ASSERT_EQ(view->userSession()->logout(), 200);
    // The status arrives with the sign-out's handling, after logout has returned its 200, so the
    // trees are checked once it has appeared.
    ASSERT_TRUE(waitUntil([&] { return statuses.contains(QStringLiteral("User has signed out")); }));
    EXPECT_EQ(view->mUserAblumTree()->rowCount(), 0);
    EXPECT_EQ(view->mPublicTree()->rowCount(), 0);
    // Null and not just empty: the pane is back in the state of having no album at all.
    EXPECT_TRUE(view->qvAlbum()->albumID().isNull());
    EXPECT_TRUE(view->userSession()->access_token().isNull());
}

TEST_F(ShareTrees, TextsFromRepliesAreShownAsPlainText)
{
    // Qt widgets that guess the format would take this text for rich text and try to load the
    // picture. The same text serves as message, owner and album name, so it passes through each
    // place that shows it.
    const QString markup = QStringLiteral("<img src=\"/dev/zero\"><b>x</b>");
    scriptJson(QStringLiteral("api/getPublicAlbumIDs"),
               {{QStringLiteral("msg"), markup},
                {QStringLiteral("albums"), QJsonArray{albumRecord(QStringLiteral("1"), markup, markup)}}});
    view->getPublicAlbums();
    DictionaryTreeModel *tree = view->mPublicTree();
    ASSERT_TRUE(waitUntil([&] { return tree->rowCount() > 0; }));
    EXPECT_EQ(view->qvStatus()->textFormat(), Qt::PlainText);
    // The reply's own message is shown as a status, unchanged, since the label is set to plain
    // text.
    EXPECT_TRUE(statuses.contains(markup));
    EXPECT_EQ(tree->data(tree->index(0, 0)).toString(), markup);
    // Tool tips have no plain text setting and detect markup themselves, so here the text has to
    // be escaped, while the cell above shows it as it came.
    const QString tip = tree->data(tree->index(0, 0, tree->index(0, 0)), Qt::ToolTipRole).toString();
    EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;img")));
}
