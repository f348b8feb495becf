// New texts and text tags from the light-table window's quick text menu and from the tag pop-up
// under the in-place editor, and the format bar standing in for the editor's ruler, read back from
// the saved list through unrtf.

#include "LTTextEditFixture.h"

#include "app/editors/ViewTag.h"
#include "app/lighttable/LTTextFormatBar.h"
#include "app/settings/OptionKey.h"
#include "platform/text/HtmlImport.h"
#include "tests/support/NamedCase.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using namespace qz;

namespace qz::lighttable::test {
namespace {

class LTTextTags : public LTTextEdit
{
protected:
    void TearDown() override
    {
        qz::setOptionKeyQuery({});
        LTTextEdit::TearDown();
    }

    void holdAlt(bool held)
    {
        qz::setOptionKeyQuery([held] { return held; });
    }

    QString lastText() const
    {
        const QList<ItemRef> slides = window->slidesArrayController()->arrangedObjects();
        return slides.last()->value(QStringLiteral("string")).value<qz::AttributedString>().string();
    }

    // The submenu of the window's quick text menu whose parent item has the tag.
    QMenu *quickSubmenu(qint64 tag) const
    {
        for (QAction *action : window->quickTextMenu()->menu()->actions())
            if (qz::editors::tagOf(action) == tag && action->menu())
                return action->menu();
        return nullptr;
    }

    static QAction *itemWithData(QMenu *menu, const QString &data)
    {
        for (QAction *action : menu->actions())
            if (action->data().toString() == data)
                return action;
        return nullptr;
    }
};

struct TagCase : qz::test::NamedCase {
    qint64 parentTag;
    bool alt;
    const char *expected;
};

class LTTextTagRule : public LTTextTags, public ::testing::WithParamInterface<TagCase>
{
};

// Parents tagged 4 to 10 make a tag of the title; others leave the title as it is.
TEST_P(LTTextTagRule, AMenuItemTitleBecomesATagUnderTheFamilyParents)
{
    const TagCase &c = GetParam();
    holdAlt(c.alt);
    QMenu family;
    qz::editors::setTag(family.menuAction(), c.parentTag);
    QAction *item = family.addAction(QStringLiteral("City"));
    window->newTextWatermark(item);
    ASSERT_EQ(window->slidesArrayController()->count(), 3);
    EXPECT_EQ(lastText(), QString::fromUtf8(c.expected));
    EXPECT_TRUE(window->textViewEditor()->isVisible()) << "the new text is edited at once";
    EXPECT_TRUE(window->isWindowModified());
}

INSTANTIATE_TEST_SUITE_P(Tags, LTTextTagRule,
                         ::testing::Values(TagCase{{"family4"}, 4, false, "<City>"},
                                           TagCase{{"family4WithAlt"}, 4, true, "<Label+City>"},
                                           TagCase{{"family10"}, 10, false, "<City>"},
                                           TagCase{{"family10WithAlt"}, 10, true, "<Label+City>"},
                                           TagCase{{"savedTexts3"}, 3, true, "City"},
                                           TagCase{{"untagged11"}, 11, false, "City"},
                                           TagCase{{"noTag"}, 0, true, "City"}));

TEST_F(LTTextTags, TheQuickMenuOffersTheTagFamiliesAndTypedTexts)
{
    // Each family of the tag vocabulary under its own parent, tags 4 to 10.
    for (qint64 tag = 4; tag <= 10; ++tag) {
        QMenu *family = quickSubmenu(tag);
        ASSERT_NE(family, nullptr) << "tag " << tag;
        EXPECT_FALSE(family->actions().isEmpty()) << "tag " << tag;
    }
    EXPECT_EQ(quickSubmenu(11), nullptr);
    QAction *fileName = itemWithData(quickSubmenu(5), QStringLiteral("File Name"));
    ASSERT_NE(fileName, nullptr);
    holdAlt(true);
    fileName->trigger();
    EXPECT_EQ(lastText(), QStringLiteral("<Label+File Name>"));
    canvas->cancelTextEdit();

    // A typed text of the saved-texts parent (tag 3) is added as it reads, with Alt held too.
    QAction *typed = itemWithData(quickSubmenu(3), QStringLiteral("<File Name>"));
    ASSERT_NE(typed, nullptr);
    typed->trigger();
    EXPECT_EQ(lastText(), QStringLiteral("<File Name>"));
    canvas->cancelTextEdit();

    // A family's parent item adds nothing.
    quickSubmenu(6)->menuAction()->trigger();
    window->newTextWatermark(quickSubmenu(6)->menuAction());
    EXPECT_EQ(window->slidesArrayController()->count(), 4);
}

TEST_F(LTTextTags, AButtonsTitleIsNeverATag)
{
    holdAlt(true);
    QPushButton button(QStringLiteral("Name"));
    window->newTextWatermark(&button);
    ASSERT_EQ(window->slidesArrayController()->count(), 3);
    EXPECT_EQ(lastText(), QStringLiteral("Name"));
    EXPECT_TRUE(window->textViewEditor()->isVisible());
}

TEST_F(LTTextTags, ATagChosenWhileEditingIsTypedAtTheCursor)
{
    doubleClick(centreOf(0));
    QTextEdit *editor = window->textViewEditor();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(window->textTagPopUp()->isVisible()) << "the tag pop-up is under the editor";
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(1);
    editor->setTextCursor(cursor);

    QMenu *tags = window->textTagPopUp()->menu();
    QAction *fileName = nullptr;
    for (QAction *family : tags->actions())
        if (family->menu() && !fileName)
            fileName = itemWithData(family->menu(), QStringLiteral("File Name"));
    ASSERT_NE(fileName, nullptr);
    fileName->trigger();
    holdAlt(true);
    fileName->trigger();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("O<File Name><Label+File Name>ld"));
    // A family item inserts nothing.
    window->insertTextInWatermark(tags->actions().first());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("O<File Name><Label+File Name>ld"));

    canvas->endTextEdit();
    EXPECT_EQ(item(0)->value(QStringLiteral("string")).value<qz::AttributedString>().string(),
              QStringLiteral("O<File Name><Label+File Name>ld"));
    EXPECT_EQ(window->slidesArrayController()->count(), 2) << "no item is added";
}

// The format bar's choices reach the item's stored forms: the font by its PostScript name, the size,
// the colour and the alignment.
TEST_F(LTTextTags, FormatBarChangesReachTheSavedText)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("unrtf"), QStringLiteral("unrtf")));
    doubleClick(centreOf(0));
    LTTextFormatBar *bar = window->textFormatBar();
    ASSERT_TRUE(bar->isVisible());
    QTextEdit *editor = window->textViewEditor();
    ASSERT_EQ(editor->textCursor().selectedText(), QStringLiteral("Old"));
    bar->applyFamily(QStringLiteral("DejaVu Serif"));
    bar->sizeBox()->setValue(48);
    bar->setColorChooser([](const QColor &) { return QColor(255, 0, 0); });
    bar->colorButton()->click();
    bar->alignmentButton(Qt::AlignHCenter)->click();
    // The controls show the text's format.
    EXPECT_EQ(bar->familyBox()->currentFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(bar->sizeBox()->value(), 48.0);
    EXPECT_TRUE(bar->alignmentButton(Qt::AlignHCenter)->isChecked());

    // What the editor holds reads back as the item will store it.
    const qz::AttributedString edited = qz::html::fromDocument(*editor->document());
    const qz::TextAttributes look = edited.attributesAt(0);
    ASSERT_TRUE(look.font.has_value());
    EXPECT_EQ(look.font->postScriptName, QStringLiteral("DejaVuSerif"));
    EXPECT_EQ(look.font->pointSize, 48.0);
    ASSERT_TRUE(look.foregroundColor.has_value());
    EXPECT_EQ(look.foregroundColor->toQColor(), QColor(255, 0, 0));
    ASSERT_TRUE(look.paragraphStyle.has_value());
    EXPECT_EQ(look.paragraphStyle->alignment, qz::TextAlignment::Center);

    click(QPointF(3, 3));
    ASSERT_FALSE(editor->isVisible());
    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QVariantMap saved = storedList().last().toMap().value(QStringLiteral("WatermarkItems")).toList().first().toMap();
    const QString rtfPath = QDir(qz::test::homePath()).filePath(QStringLiteral("formatted.rtf"));
    ASSERT_TRUE(qz::test::writeFile(rtfPath, saved.value(QStringLiteral("string_RTF")).toString().toUtf8()));
    QByteArray html;
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("unrtf"), QStringLiteral("unrtf"), {QStringLiteral("--html"), rtfPath}, &html));
    EXPECT_TRUE(html.contains("DejaVuSerif")) << html.constData();
    EXPECT_TRUE(html.contains("font-size:48pt")) << html.constData();
    EXPECT_TRUE(html.contains("#ff0000")) << html.constData();
    EXPECT_TRUE(html.contains("center")) << html.constData();
    EXPECT_TRUE(html.contains("Old")) << html.constData();
}

// A stored PostScript name is shown with the face it is drawn with and goes back unchanged when
// the text is committed untouched.
TEST_F(LTTextTags, StoredFontNamesSurviveAnUntouchedEdit)
{
    qz::TextAttributes look;
    look.font = qz::TextFont{QStringLiteral("DejaVuSans-Bold"), 30};
    window->lightTableView()->addMark({qz::AttributedString(QStringLiteral("Bold"), look)}, LTWindowController::settingsDefaults());
    canvas->forceEditing(layer(2));
    LTTextFormatBar *bar = window->textFormatBar();
    EXPECT_EQ(bar->familyBox()->currentFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(bar->sizeBox()->value(), 30.0);
    QTextCursor cursor = window->textViewEditor()->textCursor();
    cursor.setPosition(1);
    EXPECT_EQ(QFontInfo(cursor.charFormat().font()).styleName(), QStringLiteral("Bold")) << "drawn with the bold face";
    canvas->endTextEdit();
    const qz::TextAttributes stored = item(2)->value(QStringLiteral("string")).value<qz::AttributedString>().attributesAt(0);
    ASSERT_TRUE(stored.font.has_value());
    EXPECT_EQ(stored.font->postScriptName, QStringLiteral("DejaVuSans-Bold"));
    EXPECT_FALSE(stored.bold);
}

} // namespace
} // namespace qz::lighttable::test
