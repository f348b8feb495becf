// The parts of the text panel that stand apart from its widgets: the font handed to and taken from
// the font panel, the insert menus and the styled menu icons.

#include "app/editors/StyledTextIcon.h"
#include "app/editors/TextFontChoice.h"
#include "app/editors/TextInsertMenus.h"
#include "app/editors/ViewTag.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/metadata/DrawWatermarkMetaDataTags.h"
#include "platform/fonts/FontResolver.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include <cmath>

using namespace qz;

using qz::editors::StyledTextIcon;
using qz::editors::TextFontChoice;
using qz::editors::TextInsertMenus;

namespace {

// ---- fonts ------------------------------------------------------------------------------------------

TEST(TextFontChoiceTest, AMissingNameOrSizeGivesTimesAt32)
{
    // The expected name is read back through the resolver, so the test holds whatever font Times
    // resolves to on this machine.
    const QString times = TextFontChoice::fontName(*qz::fonts::fontWithName(QStringLiteral("Times"), 32));
    ASSERT_FALSE(times.isEmpty());
    // Half a font counts as none: a size of 20 without a name gives Times at 32, not at 20, and a
    // name without a size is not used either.
    const struct
    {
        const char *name;
        QVariantMap item;
    } cases[] = {
        {"nothing", {}},
        {"name only", {{QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}}},
        {"size only", {{QStringLiteral("textFontSize"), 20}}},
    };
    for (const auto &c : cases) {
        const QFont font = TextFontChoice::itemFont(c.item);
        EXPECT_EQ(TextFontChoice::fontName(font), times) << c.name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 32.0) << c.name;
    }

    // Both present: the item's own font, its size read also from the text the font panel stores.
    const QFont own = TextFontChoice::itemFont({{QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")},
                                                {QStringLiteral("textFontSize"), QStringLiteral("48.000000")}});
    EXPECT_EQ(TextFontChoice::fontName(own), QStringLiteral("DejaVuSans"));
    EXPECT_DOUBLE_EQ(own.pointSizeF(), 48.0);
}

TEST(TextFontChoiceTest, OnlyWhatThePanelChangedIsApplied)
{
    // convertFont compares the font shown in the panel with the one chosen there and carries the
    // difference over to the item's font. Item and shown differ here in both family and size, so a
    // value taken from the wrong one is noticed.
    const QFont item = *qz::fonts::fontWithName(QStringLiteral("Times"), 32);
    const QFont shown = *qz::fonts::fontWithName(QStringLiteral("DejaVuSans"), 12);

    QFont bigger = shown;
    bigger.setPointSizeF(48);
    const QFont sized = TextFontChoice::convertFont(item, shown, bigger);
    EXPECT_EQ(TextFontChoice::fontName(sized), TextFontChoice::fontName(item)) << "a size change keeps the family";
    EXPECT_DOUBLE_EQ(sized.pointSizeF(), 48.0);

    const QFont other = *qz::fonts::fontWithName(QStringLiteral("LiberationSans"), 12);
    // The size is 12 in both shown and chosen, so the item's 32 stays while the family changes.
    const QFont refamilied = TextFontChoice::convertFont(item, shown, other);
    EXPECT_EQ(TextFontChoice::fontName(refamilied), QStringLiteral("LiberationSans"));
    EXPECT_DOUBLE_EQ(refamilied.pointSizeF(), 32.0) << "a family change keeps the size";

    const QFont whole = TextFontChoice::convertFont(item, std::nullopt, other);
    EXPECT_EQ(TextFontChoice::fontName(whole), QStringLiteral("LiberationSans"));
    EXPECT_DOUBLE_EQ(whole.pointSizeF(), 12.0) << "without a shown font the panel's font is taken whole";
}

// ---- insert menus ---------------------------------------------------------------------------------------

QList<QAction *> leafActions(QMenu *menu)
{
    // Submenus are walked depth first in menu order; an action that opens a submenu is replaced by
    // what the submenu holds, and separators are left out.
    QList<QAction *> leaves;
    for (QAction *action : menu->actions()) {
        if (action->menu())
            leaves += leafActions(action->menu());
        else if (!action->isSeparator())
            leaves << action;
    }
    return leaves;
}

TEST(TextInsertMenusTest, TheTagMenuOffersEveryPlainTagOfTheVocabularyOnce)
{
    QWidget owner;
    QList<QAction *> chosen;
    QMenu *menu = TextInsertMenus::buildTagMenu(&owner, [&](QAction *item) { chosen << item; });

    QSet<QString> inserted;
    // An item's data is a name such as City, which tagInsertion turns into the tag to insert. Both
    // sets are kept in lower case, so a difference in capitals alone does not count.
    for (QAction *item : leafActions(menu)) {
        const QString name = item->data().toString();
        EXPECT_FALSE(name.startsWith(QStringLiteral("label+"), Qt::CaseInsensitive)) << name.toStdString();
        inserted.insert(TextInsertMenus::tagInsertion(name, false).toLower());
    }

    // Every plain tag the substitution replaces can be chosen.
    QSet<QString> vocabulary;
    // These two lists hold finished tags in angle brackets. Their label variants are dropped,
    // since the label form comes from tagInsertion's second argument.
    for (const QStringList *whole : {&DrawWatermarkMetaData::keysAddressBookGlobal(), &DrawWatermarkMetaData::keysFile()})
        for (const QString &tag : *whole)
            if (!tag.startsWith(QStringLiteral("<label+"), Qt::CaseInsensitive))
                vocabulary.insert(tag.toLower());
    // These lists hold bare keys, so the angle brackets are added here to match what tagInsertion
    // returns.
    for (const QStringList *bare : {&DrawWatermarkMetaData::keysIPTC(), &DrawWatermarkMetaData::keysTiff(),
                                    &DrawWatermarkMetaData::keysGPS(), &DrawWatermarkMetaData::keyEXIF(),
                                    &DrawWatermarkMetaData::keyEXIFaux()})
        for (const QString &key : *bare)
            vocabulary.insert(QStringLiteral("<%1>").arg(key).toLower());
    // Equal sets rule out both a tag the menu lacks and one the vocabulary does not contain.
    EXPECT_EQ(inserted, vocabulary);

    // An item hands itself to the handler.
    QAction *city = nullptr;
    for (QAction *item : leafActions(menu))
        if (item->data().toString() == QStringLiteral("City"))
            city = item;
    ASSERT_NE(city, nullptr);
    city->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first(), city);
    EXPECT_EQ(TextInsertMenus::tagInsertion(QStringLiteral("City"), true), QStringLiteral("<Label+City>"));
}

TEST(TextInsertMenusTest, TheLineBreakItemInsertsALineFeedAndTheOthersTheirCharacter)
{
    QWidget owner;
    QMenu *menu = TextInsertMenus::buildCharacterMenu(&owner, [](QAction *) {});
    // Without this flag a menu that lacks the line break item would pass, because the branch
    // testing it would just not run.
    bool lineBreak = false;
    for (QAction *item : leafActions(menu)) {
        const QString text = TextInsertMenus::characterInsertion(item);
        // The line break item is recognised by its tag; for the others the title itself is the
        // inserted text.
        if (qz::editors::tagOf(item) == TextInsertMenus::kLineFeedTag) {
            lineBreak = true;
            EXPECT_EQ(text, QStringLiteral("\n"));
        } else {
            EXPECT_EQ(text, item->text());
            // size() counts UTF-16 units, so a character outside the basic plane would fail here.
            EXPECT_EQ(text.size(), 1);
        }
    }
    EXPECT_TRUE(lineBreak);
}

// ---- styled icons -------------------------------------------------------------------------------------------

// Centre of the pixels the test picks, in image coordinates (y down).
std::optional<QPointF> centroid(const QImage &image, const std::function<bool(const QColor &)> &pick)
{
    double x = 0, y = 0;
    int n = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            // pixel() returns the stored values of a premultiplied image, in which faint colours
            // look dark. Dividing by alpha restores them: yellow at alpha 100 is stored as 100,
            // 100, 0 and becomes 255, 255, 0, which passes the shadow's limit of 150.
            const QColor c = QColor::fromRgba(qUnpremultiply(image.pixel(col, row)));
            if (pick(c)) {
                x += col;
                y += row;
                ++n;
            }
        }
    if (n == 0)
        return std::nullopt;
    return QPointF(x / n, y / n);
}

bool isLetterInk(const QColor &c)
{
    // The high alpha limit leaves out the soft edges of the letters; low red and green tell black
    // from the yellow shadow.
    return c.alpha() > 200 && c.red() < 60 && c.green() < 60;
}

bool isShadowInk(const QColor &c)
{
    // A lower alpha limit than for the letters lets blurred parts of the shadow count; the limit
    // on blue keeps out white and grey.
    return c.alpha() > 60 && c.red() > 150 && c.green() > 150 && c.blue() < 100;
}

struct DirectionCase : qz::test::NamedCase
{
    // Clockwise from straight up, as the cases below show: 90 is right, 135 is right and below.
    qint64 degrees;
    int right; // +1 the shadow lies right of the letters, -1 left, 0 neither
    int below; // +1 below, -1 above, 0 neither
};

class StyledIconShadow : public ::testing::TestWithParam<DirectionCase>
{};

// Black letters with a yellow shadow: the shadow's ink lies where the drawing engine offsets it.
TEST_P(StyledIconShadow, LiesOnTheSideOfItsDirection)
{
    const QVariantMap item{{QStringLiteral("textFontName"), QStringLiteral("DejaVuSans-Bold")},
                           {QStringLiteral("textFontSize"), 40},
                           {QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:0,0,0,1")},
                           {QStringLiteral("dropshadowColorRGBA"), QStringLiteral("RGBA:1,1,0,1")},
                           {QStringLiteral("dropshadow"), 2.4},
                           {QStringLiteral("dropshadowRadius"), 1},
                           {QStringLiteral("dropshadowDirection"), GetParam().degrees}};
    const QImage image = StyledTextIcon::render(DrawWatermarkAttrText::newAttributeText(QStringLiteral("Below"), item), 30, 2.0);
    ASSERT_FALSE(image.isNull());
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2.0);

    const std::optional<QPointF> letters = centroid(image, isLetterInk);
    // Only yellow that the letters leave uncovered is found, so this is the centre of the visible
    // part of the shadow.
    const std::optional<QPointF> shadow = centroid(image, isShadowInk);
    ASSERT_TRUE(letters && shadow) << "letters and shadow both drawn";
    const QPointF delta = *shadow - *letters;
    // Shifts of up to half a pixel count as none, so at 90 degrees a slight vertical difference
    // from edge smoothing is accepted.
    const auto side = [](double d) { return d > 0.5 ? 1 : d < -0.5 ? -1 : 0; };
    EXPECT_EQ(side(delta.x()), GetParam().right) << "dx " << delta.x();
    EXPECT_EQ(side(delta.y()), GetParam().below) << "dy " << delta.y();
}

INSTANTIATE_TEST_SUITE_P(Directions, StyledIconShadow,
                         ::testing::Values(DirectionCase{{"d45"}, 45, 1, -1}, DirectionCase{{"d135"}, 135, 1, 1},
                                           DirectionCase{{"d225"}, 225, -1, 1}, DirectionCase{{"d315"}, 315, -1, -1},
                                           DirectionCase{{"d90"}, 90, 1, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StyledIconSize, FitsTheTextAndItsShadowAtTheMenuSize)
{
    const QVariantMap item{{QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")},
                           {QStringLiteral("textFontSize"), 300},
                           {QStringLiteral("dropshadow"), 2.4},
                           {QStringLiteral("dropshadowDirection"), 135}};
    const QImage image = StyledTextIcon::render(DrawWatermarkAttrText::newAttributeText(QStringLiteral("Right"), item));
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(image.height(), 40) << "a large item font is drawn at the menu's size";
    // No ink touches the border: the shadow has room.
    for (int x = 0; x < image.width(); ++x) {
        // The shadow at 135 falls to the lower right, so too little room below would show as ink
        // in the bottom row.
        EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(x, image.height() - 1)), 0);
    }
    EXPECT_TRUE(StyledTextIcon::render(qz::AttributedString()).isNull());
}

// Icons wider than a small icon keep their size; each item is as high as its own icon, and the
// menu is as wide as its widest icon and title, not more.
TEST(StyledIconMenu, ItemsTakeTheirOwnIconsHeightAndTheWidestIconsWidth)
{
    const auto iconOf = [](const QSize &size) {
        QPixmap pixmap(size);
        pixmap.fill(Qt::darkBlue);
        return QIcon(pixmap);
    };
    QMenu menu;
    // One icon is wide and low, the other narrow and high. A common size of 256 by 128 would make
    // the wide item at least 128 high and break the limit of 60.
    QAction *wide = menu.addAction(iconOf(QSize(256, 30)), QStringLiteral("wide"));
    QAction *tall = menu.addAction(iconOf(QSize(60, 128)), QStringLiteral("tall"));
    QAction *plain = menu.addAction(QStringLiteral("plain"));
    // Comes after the actions are added and before adjustSize, so that the geometry read below
    // reflects the icon sizes.
    StyledTextIcon::showIconsAtFullWidth(&menu);
    menu.adjustSize();

    EXPECT_GE(menu.actionGeometry(tall).height(), 128);
    EXPECT_LT(menu.actionGeometry(wide).height(), 60);
    EXPECT_LT(menu.actionGeometry(plain).height(), 40);
    EXPECT_GE(menu.width(), 256);
    // 200 is left for title and margins; counting the icon width twice would give at least 512,
    // above the limit of 456.
    EXPECT_LT(menu.width(), 256 + 200) << "the icon column is counted once";
}

} // namespace
