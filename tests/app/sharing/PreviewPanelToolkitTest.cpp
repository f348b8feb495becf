// The preview toolkit on its own: the floating panel's size and kept frame, its button strip, the
// signature text of shared items and the borderless window class.

#include "app/metadata/QZLThumbView.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/sharing/WMTransparentWindow.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using namespace qz;

using namespace qz::shell;
using namespace qz::test;

namespace {

QImage picture(int width, int height)
{
    // A new QImage has undefined pixels; the fill gives the panel's image something definite to be
    // compared with.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// The strip's controls from left to right.
QStringList stripOrder(const FloatingPreviewPanel &panel)
{
    // findChildren() returns the buttons in the order of the object tree, not as they stand on
    // screen, so they are sorted by x. The positions must already be laid out when this is called.
    QList<QAbstractButton *> buttons = panel.titlebarStrip()->findChildren<QAbstractButton *>();
    std::sort(buttons.begin(), buttons.end(),
              [](const QAbstractButton *a, const QAbstractButton *b) { return a->x() < b->x(); });
    QStringList names;
    for (const QAbstractButton *button : buttons)
        names.append(button->objectName());
    return names;
}

} // namespace

class PreviewPanelToolkit : public ShellFixture
{
};

TEST_F(PreviewPanelToolkit, ThePanelIsNeverSmallerThan200By200AndShowsTheWholeImageArea)
{
    struct Case {
        QSize content;
        QSize atLeast;
    };
    // Width and height are raised to 200 independently: 640 x 120 keeps its width and grows only
    // in height, while 300 x 400 is left alone.
    const Case cases[] = {
        {{40, 30}, {200, 200}},
        {{640, 120}, {640, 200}},
        {{300, 400}, {300, 400}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.content.width()).arg(c.content.height()).toStdString());
        const QImage image = picture(c.content.width(), c.content.height());
        std::unique_ptr<FloatingPreviewPanel> panel(ExportCtrlObject::makePreviewWindowWith(
            image, QRect(QPoint(), c.content), QStringLiteral("toolkitCase"), QStringLiteral("Preview: case")));
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->windowTitle(), QStringLiteral("Preview: case"));
        EXPECT_GE(panel->width(), c.atLeast.width());
        EXPECT_GE(panel->height(), c.atLeast.height());
        // The image view leaves 16 points free above and below it inside the content area.
        const QRect view = panel->imageView()->geometry();
        EXPECT_EQ(view.top(), FloatingPreviewPanel::kImageInset);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With a content
        // height of 200 and an inset of 16 the view ends at row 183, and 200 - 183 - 1 = 16.
        EXPECT_EQ(panel->contentView()->height() - view.bottom() - 1, FloatingPreviewPanel::kImageInset);
        EXPECT_EQ(panel->imageView()->image(), image);
        // Dragging the panel smaller stops at 200 by 200.
        panel->resize(10, 10);
        EXPECT_EQ(panel->size(), QSize(200, 200));
    }
}

TEST_F(PreviewPanelToolkit, TheFrameSavedUnderTheNameWinsAtTheNextOpening)
{
    const QImage image = picture(320, 240);
    std::unique_ptr<FloatingPreviewPanel> first(ExportCtrlObject::makePreviewWindowWith(
        image, QRect(0, 0, 320, 240), QStringLiteral("watermarkPreview"), QStringLiteral("Preview")));
    first->setGeometry(120, 90, 410, 330);
    first->saveFrameUsingName(QStringLiteral("watermarkPreview"));
    // The key is spelled out here instead of being built with frameKey(), so a change of the
    // stored key or of the "x y width height" form makes this fail.
    EXPECT_EQ(qz::PreferenceStore::application().value(QStringLiteral("NSWindow Frame watermarkPreview")).toString(),
              QStringLiteral("120 90 410 330"));
    // The first panel goes before the relaunch, so the next one can take its frame only from what
    // was stored.
    first.reset();

    // Kept across launches: written with the preferences and read again.
    ASSERT_TRUE(qz::PreferenceStore::application().synchronize());
    relaunch();

    // The same 320 x 240 rectangle is passed again, yet the stored frame decides both position and
    // size.
    std::unique_ptr<FloatingPreviewPanel> again(ExportCtrlObject::makePreviewWindowWith(
        image, QRect(0, 0, 320, 240), QStringLiteral("watermarkPreview"), QStringLiteral("Preview")));
    EXPECT_EQ(again->geometry(), QRect(120, 90, 410, 330));

    // Another name has nothing saved: the content size holds.
    std::unique_ptr<FloatingPreviewPanel> other(ExportCtrlObject::makePreviewWindowWith(
        image, QRect(0, 0, 320, 240), QStringLiteral("watermarkBlendModePreview"), QStringLiteral("Blend Mode Preview")));
    EXPECT_EQ(other->contentView()->width(), 320);
}

TEST_F(PreviewPanelToolkit, UnusableSavedFramesAreIgnored)
{
    // In turn: nothing stored, too few numbers, no numbers, a width of zero and a negative width.
    // Each must fall back to the content size, here 260 x 220, instead of giving an invisible or
    // broken panel.
    for (const char *stored : {"", "1 2 3", "a b c d", "10 10 0 50", "10 10 -40 50"}) {
        SCOPED_TRACE(stored);
        qz::PreferenceStore::application().setValue(FloatingPreviewPanel::frameKey(QStringLiteral("broken")),
                                                    QString::fromLatin1(stored));
        std::unique_ptr<FloatingPreviewPanel> panel(ExportCtrlObject::makePreviewWindowWith(
            picture(260, 220), QRect(0, 0, 260, 220), QStringLiteral("broken"), QStringLiteral("Preview")));
        EXPECT_EQ(panel->contentView()->size(), QSize(260, 220));
    }
}

TEST_F(PreviewPanelToolkit, StripButtonsStandRightToLeftInTheOrderAddedAndActOnPress)
{
    std::unique_ptr<FloatingPreviewPanel> panel(ExportCtrlObject::makePreviewWindowWith(
        picture(300, 200), QRect(0, 0, 300, 200), QString(), QStringLiteral("Preview")));
    QStringList pressed;
    // The callback is handed the button that was pressed, and its object name tells the actions
    // apart.
    const auto record = [&pressed](QAbstractButton *sender) { pressed.append(sender->objectName()); };
    QPushButton *mail = ExportCtrlObject::addTextButton(panel->imageView(), record, QStringLiteral("E-Mail"), 25);
    ExportCtrlObject::addTextButton(panel->imageView(), record, QStringLiteral("Save..."), 75);
    ExportCtrlObject::addTextButton(panel->imageView(), record, QStringLiteral("Copy"), 125);
    // Lets the strip's pending layout run. Before that the buttons need not have their final x, by
    // which stripOrder() sorts.
    QCoreApplication::processEvents();

    // The button added first ends up rightmost of the three, next to the zoom button, and each
    // later one goes to its left.
    EXPECT_EQ(stripOrder(*panel), (QStringList{QStringLiteral("Copy"), QStringLiteral("Save..."),
                                               QStringLiteral("E-Mail"), QStringLiteral("zoom")}));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->size(), QSize(70, 18));
    EXPECT_EQ(mail->text(), QStringLiteral("E-Mail"));
    // The action goes with the press.
    emit mail->pressed();
    // Only the pressed signal was emitted, with no release or click, so an action tied to
    // clicked() would have left this list empty.
    EXPECT_EQ(pressed, QStringList{QStringLiteral("E-Mail")});

    // A view in no preview panel gets no button.
    QWidget loose;
    LogCapture log;
    // The panel is found from the view passed in. Outside a preview panel the caller gets null and
    // one line in the log, so the result needs a check before use.
    EXPECT_EQ(ExportCtrlObject::addTextButton(&loose, record, QStringLiteral("Copy"), 0), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("no preview panel")), 1);
}

TEST_F(PreviewPanelToolkit, TheZoomButtonFillsTheScreenAndReturns)
{
    std::unique_ptr<FloatingPreviewPanel> panel(ExportCtrlObject::makePreviewWindowWith(
        picture(300, 200), QRect(0, 0, 300, 200), QString(), QStringLiteral("Preview")));
    auto *zoom = panel->titlebarStrip()->findChild<QPushButton *>(QStringLiteral("zoom"));
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->size(), QSize(24, 24));
    EXPECT_TRUE(zoom->text().isEmpty());
    EXPECT_FALSE(zoom->icon().isNull()) << "the artwork TB_zoomToFit is among the resources";
    // The same button works both ways: the first click maximizes the panel and the second brings
    // it back.
    zoom->click();
    EXPECT_TRUE(panel->isMaximized());
    zoom->click();
    EXPECT_FALSE(panel->isMaximized());
}

TEST_F(PreviewPanelToolkit, TheSignatureLinksTheProductNameAfterTheUnstyledFileName)
{
    // The tags in this name are ordinary characters of a file name. Were the name inserted as
    // HTML, they would vanish from the plain text and turn "dawn" bold.
    const QString name = QStringLiteral("Harbour <b>dawn</b>.jpg");
    const std::unique_ptr<QTextDocument> signature = ExportCtrlObject::newVornSign(name);
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->toPlainText(), name + QStringLiteral("\nCreated & Sent by Quazel"));

    // The format of each character: only "Quazel" is a blue underlined link to the maker.
    const auto formatAt = [&](int position) {
        QTextCursor cursor(signature.get());
        // QTextCursor::charFormat() describes the character before the cursor, so the cursor
        // stands one place after the character asked about.
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    // The line break and "Created & Sent by " make 1 + 18 = 19 characters. The name has 23, so the
    // link covers positions 42 to 47 of the 48.
    const int linkStart = int(name.size()) + 19;
    const int end = int(signature->toPlainText().size());
    for (int i = 0; i < end; ++i) {
        // The line break separates two paragraphs and carries no character style worth comparing.
        if (signature->toPlainText().at(i) == QLatin1Char('\n'))
            continue;
        const QTextCharFormat format = formatAt(i);
        const bool link = i >= linkStart;
        SCOPED_TRACE(i);
        EXPECT_EQ(format.isAnchor(), link);
        EXPECT_EQ(format.fontUnderline(), link);
        if (link) {
            EXPECT_EQ(format.anchorHref(), ExportCtrlObject::makerAddress());
            EXPECT_EQ(format.foreground().color(), QColor(Qt::blue));
        }
    }
    // The file name is text, never markup.
    EXPECT_FALSE(signature->toHtml().contains(QStringLiteral("<b>dawn")));
}

TEST_F(PreviewPanelToolkit, TheTransparentWindowIsBorderlessWhateverItIsGiven)
{
    // The flags ask for title bars and buttons on purpose, and for different window types. The
    // class must add its own three hints whatever comes in.
    const Qt::WindowFlags given[] = {Qt::Window, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                                     Qt::Tool | Qt::WindowMinMaxButtonsHint, Qt::Dialog | Qt::CustomizeWindowHint};
    for (const Qt::WindowFlags flags : given) {
        SCOPED_TRACE(int(flags));
        WMTransparentWindow window(QRect(30, 40, 200, 100), flags);
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
        EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
        // The mask drops the hints and leaves the type: Qt::Tool with min and max buttons must
        // still be a Qt::Tool window.
        EXPECT_EQ(window.windowType(), flags & Qt::WindowType_Mask);
        EXPECT_EQ(window.geometry(), QRect(30, 40, 200, 100));
    }
}
