// The text option panel: its controls, the wake-up and the refresh of the controls from the item.

#include "app/editors/ovkTextWatermarkViewCtrl.h"

#include "app/editors/EditorMainWindowHooks.h"
#include "app/editors/EditorSharedPanels.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/StyledTextIcon.h"
#include "app/editors/TextFontChoice.h"
#include "app/editors/TextItemValues.h"
#include "app/editors/TextInsertMenus.h"
#include "app/editors/TypedFieldValue.h"
#include "app/editors/ViewTag.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/arcTextDraw.h"
#include "engine/drawing/barTextDraw.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/fonts/FontResolver.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::editors {

namespace {

// Name of the dynamic property that ties a colour button to its item key: colorWell stores the key
// there, and refreshColorWell and pickTextColor read it back, so one pair of methods serves the
// text, background, outline and shadow colours.
const QString kColorNameProperty = QStringLiteral("colorName");

// How long typing pauses before the text goes into the item and the preview follows.
constexpr int kTypingPauseMs = 400;

// The shadow directions of the direction menu: degrees (the item's "dropshadowDirection") and
// where the shadow falls.
struct Direction {
    // Clockwise from the top, so 90 is right and 180 below; buildTextOptions puts it on the menu
    // entry as its tag.
    qint64 degrees;
    // Source text, only marked for extraction here: a constexpr table cannot hold a translation,
    // so tr() looks it up when the menu is built.
    const char *title;
};
constexpr Direction kDirections[] = {
    {0, QT_TRANSLATE_NOOP("ovkTextWatermarkViewCtrl", "Above")},
    {45, QT_TRANSLATE_NOOP("ovkTextWatermarkViewCtrl", "Above Right")},
    {90, QT_TRANSLATE_NOOP("ovkTextWatermarkViewCtrl", "Right")},
    {135, QT_TRANSLATE_NOOP("ovkTextWatermarkViewCtrl", "Below Right")},
    {180, QT_TRANSLATE_NOOP("ovkTextWatermarkViewCtrl", "Below")},
    {225, QT_TRANSLATE_NOOP("ovkTextWatermarkViewCtrl", "Below Left")},
    {270, QT_TRANSLATE_NOOP("ovkTextWatermarkViewCtrl", "Left")},
    {315, QT_TRANSLATE_NOOP("ovkTextWatermarkViewCtrl", "Above Left")},
};

// Shadow blur radii of the blur menu, in points.
constexpr qint64 kBlurRadii[] = {0, 1, 2, 3, 4, 6, 8, 12};

// The spin box comes back without a parent; the row it is placed in hands it to the group box.
// setValue from code still emits valueChanged, which is why the handlers connected to these boxes
// check m_refreshingText.
QDoubleSpinBox *realSpin(double minimum, double maximum, int decimals)
{
    auto *spin = new QDoubleSpinBox;
    spin->setRange(minimum, maximum);
    spin->setDecimals(decimals);
    // Without keyboard tracking, valueChanged waits for Return or the loss of focus: typing 120
    // writes 120 once rather than 1, 12 and 120, each with its own save.
    spin->setKeyboardTracking(false);
    return spin;
}

// Focus leaving the text view writes its text at once.
class FocusOutFilter final : public QObject
{
public:
    // The parent owns the filter, so the callback may capture that parent: the filter is deleted
    // with it at the latest.
    FocusOutFilter(QObject *parent, std::function<void()> onFocusOut) : QObject(parent), m_onFocusOut(std::move(onFocusOut)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onFocusOut();
        // The event is only observed. Swallowing it would keep the text view from handling its own
        // loss of focus.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocusOut;
};

} // namespace

// The order matters: awakeFromNib runs the kind pop-up's action and fills the font menu, so the
// kind entries and the controls must exist before it. Virtual calls made from here reach this
// class's overrides, not those of a further subclass.
ovkTextWatermarkViewCtrl::ovkTextWatermarkViewCtrl(QWidget *parent)
    : ovkBasesWatermarkViewCtrl(parent)
{
    setKindEntries({{WatermarkTypeText, tr("Text")},
                    {WatermarkTypeArcText, tr("Arc Text")},
                    {WatermarkTypeBannerText, tr("Banner Text")},
                    {WatermarkTypeHiddenText, tr("Hidden Text")}});
    buildTextControls();
    routeEffectMenu();
    awakeFromNib();
}

// Defined here because the header only forward-declares arcTextDraw and barTextDraw, and the
// unique_ptr members need the complete types to delete them.
ovkTextWatermarkViewCtrl::~ovkTextWatermarkViewCtrl() = default;

// Kept out of the header because converting QPlainTextEdit to QWidget needs the complete class,
// which the header only forward-declares.
QWidget *ovkTextWatermarkViewCtrl::textOfWMK() const
{
    return m_textOfWMK;
}

// ---- Controls -------------------------------------------------------------------------------------------------

void ovkTextWatermarkViewCtrl::buildTextControls()
{
    // kindArea() must already carry a QVBoxLayout; the boxes are appended to it in the order of
    // the loop below.
    auto *layout = qobject_cast<QVBoxLayout *>(kindArea()->layout());
    m_textBoxArea = buildTextBox();
    m_hiddenOptions = buildHiddenOptions();
    m_textOptions = buildTextOptions();
    m_arcOptions = buildArcOptions();
    m_barOptions = buildBannerOptions();
    for (QWidget *box : {static_cast<QWidget *>(m_textBoxArea), static_cast<QWidget *>(m_hiddenOptions),
                         static_cast<QWidget *>(m_textOptions), static_cast<QWidget *>(m_arcOptions),
                         static_cast<QWidget *>(m_barOptions)})
        layout->addWidget(box);
    // Until a kind is chosen, the panel stands as for plain text, with the text box and the text
    // options showing.
    m_hiddenOptions->hide();
    m_arcOptions->hide();
    m_barOptions->hide();
}

QGroupBox *ovkTextWatermarkViewCtrl::buildTextBox()
{
    auto *box = new QGroupBox(tr("Name and Content"));
    auto *layout = new QVBoxLayout(box);

    m_textOfWMK = new QPlainTextEdit;
    // Tab moves on to the next control instead of entering a tab character, and the focus change
    // writes pending text at once.
    m_textOfWMK->setTabChangesFocus(true);
    m_textOfWMK->setPlaceholderText(tr("Watermark text"));
    m_textOfWMK->setMinimumHeight(64);
    m_textOfWMK->setMaximumHeight(110);
    layout->addWidget(m_textOfWMK);

    m_typingPause = new QTimer(this);
    // Each start() begins the interval anew, so the write follows the last keystroke: with keys at
    // 0, 300 and 600 ms, the timer fires once, at about 1000 ms.
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(kTypingPauseMs);
    connect(m_typingPause, &QTimer::timeout, this, &ovkTextWatermarkViewCtrl::commitTypedText);
    connect(m_textOfWMK, &QPlainTextEdit::textChanged, this, [this] {
        // A refresh that sets the view's text also emits textChanged; the flag keeps it from being
        // taken for typing. Without a selected item there is nothing to write to.
        if (!m_refreshingText && selectedWMKObject())
            m_typingPause->start();
    });
    m_textOfWMK->installEventFilter(new FocusOutFilter(this, [this] {
        // A running timer is the mark of text not yet written. commitTypedText stops it, so the
        // same typing is not written a second time when the pause would have ended.
        if (m_typingPause->isActive())
            commitTypedText();
    }));

    auto *buttons = new QHBoxLayout;
    // Captures by reference, including the local row of buttons, so it must not outlive this
    // function; it is called only directly below.
    const auto menuButton = [&](const QString &title, QMenu *menu) {
        auto *button = new QToolButton;
        button->setText(title);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(menu);
        buttons->addWidget(button);
    };
    m_characterMenu = TextInsertMenus::buildCharacterMenu(this, [this](QAction *item) { InsertChar(item); });
    m_tagMenu = TextInsertMenus::buildTagMenu(this, [this](QAction *item) { InsertTag(item); });
    menuButton(tr("Character"), m_characterMenu);
    menuButton(tr("Tag"), m_tagMenu);
    buttons->addStretch(1);
    auto *hint = new QLabel(tr("Alt: tag with its label"));
    // Disabled only to grey it out as a hint. The key it speaks of is read by optionKeyHeld when a
    // tag is inserted.
    hint->setEnabled(false);
    buttons->addWidget(hint);
    layout->addLayout(buttons);
    return box;
}

// The colour name is the item key the button edits, and the title does double duty: pickTextColor
// uses the button's text as the title of the colour dialog.
QPushButton *ovkTextWatermarkViewCtrl::colorWell(const QString &title, const QString &colorName)
{
    auto *well = new QPushButton(title);
    well->setProperty(kColorNameProperty.toLatin1().constData(), colorName);
    connect(well, &QPushButton::clicked, this, [this, well] { pickTextColor(well); });
    return well;
}

QGroupBox *ovkTextWatermarkViewCtrl::buildTextOptions()
{
    auto *box = new QGroupBox(tr("Text"));
    auto *form = new QFormLayout(box);

    m_fontPopUp = new QComboBox;
    m_fontPopUp->setMaxVisibleItems(24);
    // activated comes only from a choice by the user, not from setCurrentIndex, so showing the
    // item's font does not write it back. The alignment pop-up relies on the same rule.
    connect(m_fontPopUp, &QComboBox::activated, this, [this](int index) { setFontName(m_fontPopUp->itemText(index)); });
    auto *fonts = new QPushButton(tr("Fonts…"));
    connect(fonts, &QPushButton::clicked, this, [this] {
        // changeFont converts the item's font relative to the shared selection, so that selection
        // is set to the item's font before the panel opens.
        if (selectedWMKObject())
            TextFontChoice::setSelectedFont(TextFontChoice::itemFont(selectedWMKObject()->values()));
        // The panel is shared and stays open beside the window, so nothing is returned here: its
        // choice arrives later through changeFont.
        QFontDialog *panel = EditorSharedPanels::fontPanel();
        panel->show();
        panel->raise();
    });
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(m_fontPopUp, 1);
    fontRow->addWidget(fonts);
    form->addRow(tr("Font:"), fontRow);

    m_fontSize = realSpin(0.1, 5000.0, 1);
    m_fontSize->setObjectName(QStringLiteral("textFontSize"));
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        if (!m_refreshingText)
            writeControlValue(QStringLiteral("textFontSize"), size, m_fontSize);
    });
    auto *sizeUnit = new QLabel(tr("px"));
    setTag(sizeUnit, TagUnitLabel);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_fontSize, 1);
    sizeRow->addWidget(sizeUnit);
    m_alignment = new QComboBox;
    // The attached number, not the row, is what the item stores, and refreshTextControls finds the
    // row again by it. Rows can be reordered as long as each keeps its number.
    m_alignment->addItem(tr("Left"), qint64(0));
    m_alignment->addItem(tr("Centre"), qint64(1));
    m_alignment->addItem(tr("Right"), qint64(2));
    connect(m_alignment, &QComboBox::activated, this, [this] {
        writeControlValue(kWmkItemTextAlignmentIOS, m_alignment->currentData().toLongLong(), m_alignment);
    });
    sizeRow->addWidget(m_alignment);
    form->addRow(tr("Size:"), sizeRow);

    m_textColor = colorWell(tr("Text"), QStringLiteral("foregroundColor"));
    m_bgColor = colorWell(tr("Background"), QStringLiteral("backgroundColor"));
    m_outlineColor = colorWell(tr("Outline"), QStringLiteral("outlineColor"));
    auto *colours = new QHBoxLayout;
    colours->addWidget(m_textColor);
    colours->addWidget(m_bgColor);
    colours->addWidget(m_outlineColor);
    form->addRow(tr("Colours:"), colours);

    m_shadowOn = new QCheckBox(tr("Shadow"));
    // clicked, unlike toggled, is not emitted by setChecked, so the check boxes need no
    // m_refreshingText test when a refresh sets them.
    connect(m_shadowOn, &QCheckBox::clicked, this,
            [this](bool on) { writeControlValue(QStringLiteral("dropshadowText"), on, m_shadowOn); });
    m_shadowColor = colorWell(tr("Colour"), QStringLiteral("dropshadowColor"));
    setTag(m_shadowColor, TagShadowColor);

    m_shadowDirection = new QToolButton;
    m_shadowDirection->setText(tr("Direction"));
    m_shadowDirection->setPopupMode(QToolButton::InstantPopup);
    setTag(m_shadowDirection, TagShadowDirection);
    auto *directionMenu = new QMenu(m_shadowDirection);
    QMenu *directions = directionMenu->addMenu(tr("Shadow Direction"));
    for (const Direction &direction : kDirections) {
        QAction *item = directions->addAction(tr(direction.title));
        // The tag carries the degrees to dropShadowChanged, which receives only the action; the
        // blur entries below carry their radius in the same way.
        setTag(item, direction.degrees);
        connect(item, &QAction::triggered, this, [this, item] { dropShadowChanged(item); });
    }
    StyledTextIcon::showIconsAtFullWidth(directions);
    m_shadowDirection->setMenu(directionMenu);

    auto *blur = new QToolButton;
    blur->setText(tr("Blur"));
    blur->setPopupMode(QToolButton::InstantPopup);
    m_shadowRadiusMenu = new QMenu(blur);
    for (const qint64 radius : kBlurRadii) {
        QAction *item = m_shadowRadiusMenu->addAction(radius == 0 ? tr("Sharp") : tr("%1 pt").arg(radius));
        setTag(item, radius);
        connect(item, &QAction::triggered, this, [this, item] { dropShadowBlurChanged(item); });
    }
    blur->setMenu(m_shadowRadiusMenu);

    auto *shadowRow = new QHBoxLayout;
    shadowRow->addWidget(m_shadowOn);
    shadowRow->addWidget(m_shadowColor);
    shadowRow->addWidget(m_shadowDirection);
    shadowRow->addWidget(blur);
    shadowRow->addStretch(1);
    form->addRow(tr("Shadow:"), shadowRow);
    return box;
}

QGroupBox *ovkTextWatermarkViewCtrl::buildArcOptions()
{
    auto *box = new QGroupBox(tr("Arc"));
    auto *form = new QFormLayout(box);
    m_arcSizeToFit = new QCheckBox(tr("Radius follows the text"));
    connect(m_arcSizeToFit, &QCheckBox::clicked, this,
            [this](bool on) { writeControlValue(QStringLiteral("textArcSizeToFit_iOS"), on, m_arcSizeToFit); });
    form->addRow(m_arcSizeToFit);
    m_arcRadius = realSpin(0.0, 100000.0, 1);
    m_arcRadius->setObjectName(QStringLiteral("textArcRadius_iOS"));
    connect(m_arcRadius, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_refreshingText)
            writeControlValue(QStringLiteral("textArcRadius_iOS"), value, m_arcRadius);
    });
    form->addRow(tr("Radius:"), m_arcRadius);
    // No decimals, so the field works in whole degrees; negative values down to a full turn are
    // accepted.
    m_arcAngle = realSpin(-360.0, 360.0, 0);
    m_arcAngle->setObjectName(QStringLiteral("textArcAngle0_iOS"));
    m_arcAngle->setSuffix(tr("°"));
    connect(m_arcAngle, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_refreshingText)
            writeControlValue(QStringLiteral("textArcAngle0_iOS"), value, m_arcAngle);
    });
    form->addRow(tr("Start angle:"), m_arcAngle);
    // Two decimals are needed for the step of 0.05 set below: at one decimal, the step from 1.00
    // to 1.05 could not be shown. The minimum keeps the spacing above zero.
    m_arcSpacing = realSpin(0.1, 10.0, 2);
    m_arcSpacing->setObjectName(QStringLiteral("textSpacing_iOS"));
    m_arcSpacing->setSingleStep(0.05);
    connect(m_arcSpacing, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_refreshingText)
            writeControlValue(QStringLiteral("textSpacing_iOS"), value, m_arcSpacing);
    });
    form->addRow(tr("Letter spacing:"), m_arcSpacing);
    m_arcOutward = new QCheckBox(tr("Letters face the centre"));
    connect(m_arcOutward, &QCheckBox::clicked, this,
            [this](bool on) { writeControlValue(QStringLiteral("textArcOutward_iOS"), on, m_arcOutward); });
    form->addRow(m_arcOutward);
    return box;
}

QGroupBox *ovkTextWatermarkViewCtrl::buildBannerOptions()
{
    auto *box = new QGroupBox(tr("Banner"));
    auto *form = new QFormLayout(box);
    m_barPadding = realSpin(0.0, 10000.0, 1);
    // The same key as the border's padding field: named for the banner.
    m_barPadding->setObjectName(QStringLiteral("bannerTextboxPadding"));
    connect(m_barPadding, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_refreshingText)
            writeControlValue(kWmkItemTextboxPadding, value, m_barPadding);
    });
    auto *unit = new QLabel(tr("%"));
    setTag(unit, TagUnitLabel);
    auto *row = new QHBoxLayout;
    row->addWidget(m_barPadding, 1);
    row->addWidget(unit);
    form->addRow(tr("Text margin:"), row);
    m_barVertical = new QCheckBox(tr("Up the side of the image"));
    // Stored as the integer 1 or 0 rather than as a boolean; refreshTextControls reads it as an
    // integer and treats any nonzero value as checked.
    connect(m_barVertical, &QCheckBox::clicked, this,
            [this](bool on) { writeControlValue(QStringLiteral("vertical"), qint64(on ? 1 : 0), m_barVertical); });
    form->addRow(m_barVertical);
    return box;
}

// Holds a note and no controls, since hidden text has no look to set; the text itself is typed in
// the common text box.
QGroupBox *ovkTextWatermarkViewCtrl::buildHiddenOptions()
{
    auto *box = new QGroupBox(tr("Hidden Text"));
    auto *layout = new QVBoxLayout(box);
    auto *note = new QLabel(tr("The text is not drawn: it is hidden inside the pixels of JPEG outputs and can be "
                               "read back with the pass phrase."));
    note->setWordWrap(true);
    layout->addWidget(note);
    return box;
}

// The base's effect menu sends its entries to this panel's effect action, which also shows or
// hides the shadow controls the effect uses.
void ovkTextWatermarkViewCtrl::routeEffectMenu()
{
    // Without an effect button, or with one that has no menu, there is nothing to route and the
    // panel works without it.
    QMenu *menu = effectButton() ? effectButton()->menu() : nullptr;
    if (!menu)
        return;
    // A std::function because the lambda calls itself for submenus, which one held in an auto
    // variable could not do by name. It runs only within this method, so capturing by reference
    // holds.
    std::function<void(QMenu *)> reroute = [&](QMenu *into) {
        for (QAction *action : into->actions()) {
            // An action that opens a submenu is not an effect itself: its entries are rerouted in
            // its place.
            if (action->menu()) {
                reroute(action->menu());
                continue;
            }
            if (action->isSeparator())
                continue;
            // Drops the connections of this action whose receiver is the panel, the base's among
            // them, so that one click does not run two handlers. Connections to other objects
            // stay.
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, [this, action] { EffetChanged(action); });
        }
    };
    reroute(menu);
}

// ---- Wake-up --------------------------------------------------------------------------------------------------

void ovkTextWatermarkViewCtrl::awakeFromNib()
{
    if (QComboBox *kinds = textWMKType()) {
        // findData gives -1 when no entry carries 0; the pop-up then keeps its row, and its action
        // runs for whatever is current.
        const int zero = kinds->findData(qint64(0));
        if (zero >= 0)
            kinds->setCurrentIndex(zero);
        textWMKTypeChanged(kinds);
    }
    // The kind action above has already run by now, so code it reaches sees arcText() and
    // barText() as null that first time.
    m_arcText = std::make_unique<arcTextDraw>();
    m_barText = std::make_unique<barTextDraw>();

    {
        // Clearing and filling move the current row; the signals are held back because no one has
        // chosen a font.
        const QSignalBlocker quiet(m_fontPopUp);
        m_fontPopUp->clear();
        m_fontPopUp->addItems(QFontDatabase::families());
    }
    // Filling an empty combo box makes its first family current. This sets the row to the item's
    // font, or to none, so that the menu does not name a font the item lacks.
    selectFontInMenu();
}

void ovkTextWatermarkViewCtrl::suggestColor()
{
    const EditorMainWindowHooks &hooks = editorMainWindowHooks();
    // The hook may be unset; the path is then logged as empty.
    QZ_LOG(lcEditors) << QStringLiteral("imagePath %1").arg(hooks.currentImagePath ? hooks.currentImagePath() : QString());
}

void ovkTextWatermarkViewCtrl::selectFontInMenu()
{
    const QString name = selectedWMKObject() ? DrawItemValue::string(selectedWMKObject()->values(), QStringLiteral("textFontName"))
                                             : QString();
    // An item without a font name, or no item, leaves the row at -1, which shows an empty pop-up.
    int row = name.isEmpty() ? -1 : m_fontPopUp->findText(name, Qt::MatchExactly);
    // A document naming a face ("Helvetica-Bold") or a font this system lacks shows the family it
    // is drawn with; the menu lists a family without the foundry Qt may add ("DejaVu Sans [PfEd]").
    if (row < 0 && !name.isEmpty()) {
        // The size has no bearing on the outcome, as only the family of the resolved font is used.
        if (const std::optional<QFont> font = qz::fonts::fontWithName(name, TextFontChoice::kFallbackSize)) {
            const QString family = font->family();
            row = m_fontPopUp->findText(family, Qt::MatchExactly);
            // The family is tried as it stands first, and the foundry is cut only when that fails:
            // in "DejaVu Sans [PfEd]" the last " [" is at index 11, and the 11 characters before
            // it give "DejaVu Sans".
            if (row < 0 && family.endsWith(QLatin1Char(']')) && family.contains(QStringLiteral(" [")))
                row = m_fontPopUp->findText(family.left(family.lastIndexOf(QStringLiteral(" ["))), Qt::MatchExactly);
        }
    }
    const QSignalBlocker quiet(m_fontPopUp);
    m_fontPopUp->setCurrentIndex(row);
}

// ---- Refresh --------------------------------------------------------------------------------------------------

void ovkTextWatermarkViewCtrl::refreshCommonControls()
{
    ovkBasesWatermarkViewCtrl::refreshCommonControls();
    // The text view stands for the whole set of controls: while it is null they have not been
    // built, and only the base's part is refreshed.
    if (m_textOfWMK)
        refreshTextControls();
}

// Shows the item in the controls without changing it. With no item the map is empty and the
// controls show the same defaults as for missing keys: alignment 1 (centre), letter spacing 1.0,
// text margin 16.
void ovkTextWatermarkViewCtrl::refreshTextControls()
{
    const QVariantMap values = selectedWMKObject() ? selectedWMKObject()->values() : QVariantMap();
    // Setting a spin box or the text emits the same signals as an edit. Without the flag a refresh
    // could store what is merely displayed: a radius of 12.34, rounded to 12.3 by the one-decimal
    // field, would go back into the item as 12.3.
    m_refreshingText = true;
    const QString text = values.value(kWmkItemTextUTF8).toString();
    // Typing not yet written keeps its caret: the view is set only when the item's text differs.
    if (!m_typingPause->isActive() && m_textOfWMK->toPlainText() != text)
        m_textOfWMK->setPlainText(text);
    selectFontInMenu();
    showFieldValue(m_fontSize, DrawItemValue::number(values, QStringLiteral("textFontSize"), TextFontChoice::kFallbackSize));
    // A stored number that no row carries, say 7, makes findData return -1 and leaves the pop-up
    // blank; the item keeps its value.
    m_alignment->setCurrentIndex(m_alignment->findData(DrawItemValue::integer(values, kWmkItemTextAlignmentIOS, 1)));
    m_shadowOn->setChecked(TextItemValues::shadowSwitch(values));
    // A missing key counts as on here, while the outward switch below counts as off when missing.
    m_arcSizeToFit->setChecked(DrawItemValue::boolean(values, QStringLiteral("textArcSizeToFit_iOS"), true));
    m_arcOutward->setChecked(DrawItemValue::boolean(values, QStringLiteral("textArcOutward_iOS")));
    showFieldValue(m_arcRadius, DrawItemValue::number(values, QStringLiteral("textArcRadius_iOS")));
    showFieldValue(m_arcAngle, DrawItemValue::number(values, QStringLiteral("textArcAngle0_iOS")));
    showFieldValue(m_arcSpacing, DrawItemValue::number(values, QStringLiteral("textSpacing_iOS"), 1.0));
    showFieldValue(m_barPadding, DrawItemValue::number(values, kWmkItemTextboxPadding, 16.0));
    m_barVertical->setChecked(DrawItemValue::integer(values, QStringLiteral("vertical")) != 0);
    for (QPushButton *well : {m_textColor, m_bgColor, m_outlineColor, m_shadowColor})
        refreshColorWell(well);
    // Cleared only after the last control is set; an early return added above would leave the flag
    // on and the edits of the guarded controls would no longer be written.
    m_refreshingText = false;
}

// With no item, or no colour under the button's key, the swatch is left as the bare checkerboard,
// which sets "no colour" apart from an opaque white or black.
void ovkTextWatermarkViewCtrl::refreshColorWell(QPushButton *well)
{
    const QString name = well->property(kColorNameProperty.toLatin1().constData()).toString();
    const std::optional<RgbaColor> color =
        selectedWMKObject() ? RGBAColorString::read(name, selectedWMKObject()->values()) : std::nullopt;
    QPixmap swatch(14, 14);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::Mid));
    // A checkerboard behind the colour shows its transparency.
    painter.fillRect(QRect(0, 0, 7, 7), Qt::lightGray);
    painter.fillRect(QRect(7, 7, 7, 7), Qt::lightGray);
    painter.fillRect(QRect(0, 7, 7, 7), Qt::white);
    painter.fillRect(QRect(7, 0, 7, 7), Qt::white);
    // fillRect blends by alpha: an opaque colour covers the squares, a half-transparent one lets
    // them show through.
    if (color)
        painter.fillRect(QRect(0, 0, 14, 14), color->toQColor());
    // A one-pixel outline reaches one pixel beyond the given size, so 13 by 13 frames the whole 14
    // by 14 swatch.
    painter.drawRect(QRect(0, 0, 13, 13));
    // Painting must end before the pixmap is handed to the icon, as a pixmap should not be copied
    // while a painter is active on it.
    painter.end();
    well->setIcon(QIcon(swatch));
}

void ovkTextWatermarkViewCtrl::pickTextColor(QPushButton *well)
{
    if (!selectedWMKObject())
        return;
    const QString name = well->property(kColorNameProperty.toLatin1().constData()).toString();
    const std::optional<RgbaColor> current = RGBAColorString::read(name, selectedWMKObject()->values());
    // The dialog runs its own event loop, so the selection may change while it is open. The item
    // is therefore asked for again afterwards, and the colour goes to the one selected then.
    // Cancelling gives an invalid colour and changes nothing.
    const QColor chosen = QColorDialog::getColor(current ? current->toQColor() : QColor(Qt::black), window(), well->text(),
                                                 QColorDialog::ShowAlphaChannel);
    if (!chosen.isValid() || !selectedWMKObject())
        return;
    // A fresh map with the chosen colour alone, so that the write leaves the item's other values
    // as they are.
    QVariantMap values;
    QuazelGBSettings_RGBAColor::addRGBAColor(name, RgbaColor::fromQColor(chosen), values);
    selectedWMKObject()->setValuesForKeys(values);
    saveSettings(well);
}

// The common path of the spin boxes, check boxes and alignment pop-up: write one key, then save,
// naming the control as sender. With no item selected the edit is dropped.
void ovkTextWatermarkViewCtrl::writeControlValue(const QString &key, const QVariant &value, QObject *sender)
{
    if (!selectedWMKObject())
        return;
    selectedWMKObject()->setValue(key, value);
    saveSettings(sender);
}

} // namespace qz::editors
