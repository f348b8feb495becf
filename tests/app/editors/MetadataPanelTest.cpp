// The photo-tags panel: the clean-up read back with plistlib, the kind fixed at 9, the fields
// writing their keys, the field-name pull-down and the rights-information page.

#include "app/editors/EditedWatermark.h"
#include "app/editors/ovkMetadataWatermarkViewCtrl.h"
#include "tests/app/editors/HostedPanelTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

using qz::editors::ovkMetadataWatermarkViewCtrl;

namespace {

// Receives the addresses the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The handler applies to the https scheme in the whole process while this object lives. Qt
    // calls "open" by name through the meta-object, so it must stay a slot with one QUrl
    // parameter.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Without this the desktop service would keep a pointer to a destroyed receiver, and later
    // tests would still have their https addresses diverted.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class MetadataPanelTest : public qz::test::HostedPanelFixture<ovkMetadataWatermarkViewCtrl>
{
protected:
    // Gives -1 when no row has the tag, as findText does for text it cannot find. Row 0 holds the
    // pull-down's title, so callers test for a row above 0 to rule out both.
    int rowOfTag(qint64 tag) const
    {
        for (int row = 0; row < panel->fieldPullDown()->count(); ++row)
            if (panel->fieldPullDown()->itemData(row).toLongLong() == tag)
                return row;
        return -1;
    }
    int rowOfText(const QString &text) const { return panel->fieldPullDown()->findText(text); }
};

} // namespace

TEST_F(MetadataPanelTest, theCleanUpKeepsOnlyTheMetadataKeysPresentAndTheKind)
{
    // Eight keys go in and four come out: the text, opacity, location and colour belong to other
    // kinds, while the headline, author, QR flag and kind stay.
    open({{QStringLiteral("watermarkType_iOS"), qint64(9)},
          {QStringLiteral("opacity"), 0.5},
          {QStringLiteral("string_UTF8TEXT"), QStringLiteral("not kept")},
          {QStringLiteral("location"), qint64(4)},
          {QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:1,0,0,1")},
          {QStringLiteral("Headline"), QStringLiteral("Harbour at dawn")},
          {QStringLiteral("authorTag_iOS"), QStringLiteral("A. Photographer")},
          {QStringLiteral("readQRCodes"), true}});
    const qz::test::PlistlibView saved = qz::test::readWithPlistlib(save());
    // Comparing the whole object means an extra key fails the test just as a lost one does. The
    // type names also tell the flag true from a number 1, and the kind stays an integer.
    EXPECT_EQ(saved.item, (QJsonObject{{QStringLiteral("Headline"), QJsonArray{QStringLiteral("str"), QStringLiteral("Harbour at dawn")}},
                                        {QStringLiteral("authorTag_iOS"), QJsonArray{QStringLiteral("str"), QStringLiteral("A. Photographer")}},
                                        {QStringLiteral("readQRCodes"), QJsonArray{QStringLiteral("bool"), true}},
                                        {QStringLiteral("watermarkType_iOS"), QJsonArray{QStringLiteral("int"), 9}}}));
    // The header is the common one: enabled, neither shared nor read-only.
    EXPECT_EQ(saved.header.value(QStringLiteral("Enabled")), (QJsonArray{QStringLiteral("bool"), true}));
    EXPECT_EQ(saved.header.value(QStringLiteral("Name")), (QJsonArray{QStringLiteral("str"), QStringLiteral("Tested")}));
}

TEST_F(MetadataPanelTest, everyMetadataKeySurvivesTheCleanUp)
{
    QVariantMap values{{QStringLiteral("watermarkType_iOS"), qint64(9)}};
    // Two of the keys are check-box flags and get true. The rest get a text made from their own
    // name, so two swapped values would show up in the comparison.
    for (const QString &key : ovkMetadataWatermarkViewCtrl::metadataKeys())
        values.insert(key, key == QStringLiteral("faceAndSmilesKeywords") || key == QStringLiteral("readQRCodes")
                               ? QVariant(true)
                               : QVariant(key + QStringLiteral(" value")));
    open(values);
    // The clean-up is called directly here, without a save, and the item must come back equal to
    // what was opened, kind included.
    EXPECT_EQ(qz::test::firstItemOf(panel->cleanedupWMKDictionary()), values);
    // The IPTC keys are stored under the image layer's texts.
    EXPECT_TRUE(values.contains(QStringLiteral("Headline")));
    EXPECT_TRUE(values.contains(QStringLiteral("ObjectName")));
}

TEST_F(MetadataPanelTest, theKindIsNineWhateverIsAsked)
{
    open({{QStringLiteral("watermarkType_iOS"), qint64(9)}, {QStringLiteral("Headline"), QStringLiteral("h")}});
    ASSERT_EQ(panel->currentType(), 9);

    // With the kind shown, another kind changes nothing.
    panel->changeToType(3);
    EXPECT_EQ(panel->currentType(), 9);
    EXPECT_EQ(item()->value(QStringLiteral("watermarkType_iOS")).toLongLong(), 9);

    // Before a kind is shown, any kind asked for makes it 9 and writes 9 into the item.
    for (const qint64 asked : {3, 1, 13}) {
        // The asked kind is put into the item first, so the 9 read back below can only come from
        // the kind change. For 3 the item goes from 3 to 9 while the panel's kind goes from -1 to
        // 9.
        item()->setValue(QStringLiteral("watermarkType_iOS"), asked);
        // Resetting to -1 means that no kind is shown. Without it the panel would still be at 9
        // from the step before, where a request for another kind changes nothing.
        panel->setCurrentType(-1);
        panel->changeToType(asked);
        EXPECT_EQ(panel->currentType(), 9) << asked;
        EXPECT_EQ(item()->value(QStringLiteral("watermarkType_iOS")).toLongLong(), 9) << asked;
    }
}

TEST_F(MetadataPanelTest, withoutADocumentTheKindChangeDoesNothing)
{
    // This panel is never hosted in an editor and never gets a document, so there is no item to
    // write to. The kind staying at -1 shows that the call stops before it sets 9.
    ovkMetadataWatermarkViewCtrl lonePanel;
    lonePanel.setCurrentType(-1);
    lonePanel.changeToType(3);
    EXPECT_EQ(lonePanel.currentType(), -1);
}

TEST_F(MetadataPanelTest, fieldsWriteTheirKeysAndAnEmptiedFieldRemovesIt)
{
    open({{QStringLiteral("watermarkType_iOS"), qint64(9)}});
    auto *city = qobject_cast<QLineEdit *>(panel->fieldFor(QStringLiteral("cityTag_iOS")));
    ASSERT_NE(city, nullptr);
    // The field gets the focus before typing so that the later focus check has something to lose:
    // each key press writes the item, and that must not move the focus.
    city->setFocus();
    QTest::keyClicks(city, QStringLiteral("Oslo"));
    EXPECT_EQ(item()->value(QStringLiteral("cityTag_iOS")), QVariant(QStringLiteral("Oslo")));
    EXPECT_TRUE(editor->window()->isWindowModified());
    // Typing goes on in the field: a save does not take the focus away.
    EXPECT_TRUE(city->hasFocus());

    city->selectAll();
    QTest::keyClick(city, Qt::Key_Delete);
    // An emptied field takes its key out of the item. An empty string left behind would still
    // count as a present key and would pass through the clean-up into the saved document.
    EXPECT_FALSE(item()->contains(QStringLiteral("cityTag_iOS")));

    auto *faces = qobject_cast<QCheckBox *>(panel->fieldFor(QStringLiteral("faceAndSmilesKeywords")));
    ASSERT_NE(faces, nullptr);
    faces->click();
    EXPECT_EQ(item()->value(QStringLiteral("faceAndSmilesKeywords")), QVariant(true));

    // The fields follow the item when another document is opened.
    open({{QStringLiteral("watermarkType_iOS"), qint64(9)}, {QStringLiteral("cityTag_iOS"), QStringLiteral("Bergen")}});
    // The pointers taken before the second open are used again, so the fields must be refilled and
    // not rebuilt. The new item has no faces key, so the box ticked above must go back to
    // unticked.
    EXPECT_EQ(city->text(), QStringLiteral("Bergen"));
    EXPECT_FALSE(faces->isChecked());
}

TEST_F(MetadataPanelTest, thePullDownInsertsAtTheCaretAndShowsItsTitleAgain)
{
    open({{QStringLiteral("watermarkType_iOS"), qint64(9)}, {QStringLiteral("commentsTag_iOS"), QStringLiteral("ab")}});
    auto *comments = qobject_cast<QPlainTextEdit *>(panel->textOfWMK());
    ASSERT_NE(comments, nullptr);
    const int lineFeed = rowOfTag(-99);
    const int copyright = rowOfText(QStringLiteral("\u00A9"));
    // A value of 0 would be the title row and -1 a row that was not found. Either would make the
    // insertions below meaningless, so the test stops here.
    ASSERT_GT(lineFeed, 0);
    ASSERT_GT(copyright, 0);

    // Not being edited: the text goes at the end and the field takes the focus.
    editor->window()->setFocus();
    panel->fieldPullDown()->setCurrentIndex(lineFeed);
    // Setting the index from code does not emit activated, so the insertion is called directly.
    // The next test covers the path through the signal.
    panel->InsertChar(lineFeed);
    EXPECT_EQ(item()->value(QStringLiteral("commentsTag_iOS")), QVariant(QStringLiteral("ab\n")));
    EXPECT_EQ(panel->fieldPullDown()->currentIndex(), 0);
    EXPECT_TRUE(comments->hasFocus());

    // Being edited: the text replaces the selection.
    QTextCursor cursor = comments->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    comments->setTextCursor(cursor);
    panel->fieldPullDown()->setCurrentIndex(copyright);
    panel->InsertChar(copyright);
    EXPECT_EQ(item()->value(QStringLiteral("commentsTag_iOS")), QVariant(QStringLiteral("\u00A9b\n")));
    EXPECT_EQ(panel->fieldPullDown()->currentIndex(), 0);
    EXPECT_TRUE(editor->window()->isWindowModified());
}

TEST_F(MetadataPanelTest, thePullDownsActivationInserts)
{
    open({{QStringLiteral("watermarkType_iOS"), qint64(9)}});
    const int lineFeed = rowOfTag(-99);
    panel->fieldPullDown()->setCurrentIndex(lineFeed);
    // Qt emits activated when a user picks an entry, not when code sets the index, so the test
    // emits it. The item starts without a comments key, and the result is therefore a lone line
    // feed.
    emit panel->fieldPullDown()->activated(lineFeed);
    EXPECT_EQ(item()->value(QStringLiteral("commentsTag_iOS")), QVariant(QStringLiteral("\n")));
    EXPECT_EQ(panel->fieldPullDown()->currentIndex(), 0);
    EXPECT_EQ(panel->fieldPullDown()->currentText(), QStringLiteral("Insert"));
}

TEST_F(MetadataPanelTest, theRightsPageOpensTheBundlesAddress)
{
    const QString address = ovkMetadataWatermarkViewCtrl::rightsInformationAddress();
    ASSERT_TRUE(address.startsWith(QStringLiteral("https://www.iptc.org/"))) << address.toStdString();
    // The catcher has to exist before the page is asked for, or the address would go to the
    // desktop's real browser.
    UrlCatcher catcher;
    panel->ITPCRefernce(nullptr);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(address));
    EXPECT_FALSE(log->contains(QStringLiteral("ITPCRefernce Help URL")));
}

TEST_F(MetadataPanelTest, anAddressThatCannotBeFormedIsLogged)
{
    UrlCatcher catcher;
    // The three cases are an empty text, a text without a scheme and a host with a space in it.
    // The empty one must come first: the log is not cleared between rounds, and its expected line
    // is the beginning of the other two.
    for (const QString &address : {QString(), QStringLiteral("no address at all"), QStringLiteral("https://exa mple.org/")}) {
        EXPECT_FALSE(ovkMetadataWatermarkViewCtrl::openReference(address));
        EXPECT_TRUE(log->contains(QStringLiteral("ITPCRefernce Help URL: %1").arg(address))) << address.toStdString();
    }
    EXPECT_TRUE(catcher.opened.isEmpty());
}

#include "MetadataPanelTest.moc"

using namespace qz;
