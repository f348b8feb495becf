// The option panel base: its controls, the common boxes standing in for bindings, the kind pop-up,
// the unit labels and the editor window it watches.

#include "app/editors/ovkBasesWatermarkViewCtrl.h"

#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorSharedPanels.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/TypedFieldValue.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::editors {

namespace {

const QString kTitlePlaceholder = QStringLiteral("[*]");

// Finds the row by its stored value, not its title, so translated titles do not matter. Values are
// compared as 64-bit integers, which lets entries added as int and as qint64 match alike. The -1
// for no match can go straight to setCurrentIndex, which then selects nothing.
int comboIndexOfData(const QComboBox *combo, qint64 data)
{
    for (int row = 0; row < combo->count(); ++row) {
        if (combo->itemData(row).toLongLong() == data)
            return row;
    }
    return -1;
}

} // namespace

ovkBasesWatermarkViewCtrl::ovkBasesWatermarkViewCtrl(QWidget *parent)
    : QWidget(parent)
{
    // The shared colour panel shows an opacity control and starts on white.
    EditorSharedPanels::prepareColorPanel();
    buildControls();
}

ovkBasesWatermarkViewCtrl::~ovkBasesWatermarkViewCtrl()
{
    // The watched window can outlive the panel, so the filter set by setWmk4Delegate is taken off
    // it here.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

// ---- Controls --------------------------------------------------------------------------------------------

void ovkBasesWatermarkViewCtrl::buildControls()
{
    setMinimumWidth(280);
    auto *layout = new QVBoxLayout(this);

    // This layout and its widgets are made without a parent; adding it to the panel's layout below
    // makes the panel their owner.
    auto *header = new QFormLayout;
    m_wMKName = new QLineEdit;
    m_wMKName->setPlaceholderText(tr("Watermark name"));
    connect(m_wMKName, &QLineEdit::editingFinished, this, &ovkBasesWatermarkViewCtrl::commitName);
    header->addRow(tr("Name:"), m_wMKName);

    m_textWMKType = new QComboBox;
    // The pop-up has to exist before this call, which fills it and selects the row of the current
    // kind.
    setKindEntries({{WatermarkTypeText, tr("Text")},
                    {WatermarkTypeArcText, tr("Arc Text")},
                    {WatermarkTypeBannerText, tr("Banner Text")},
                    {WatermarkTypeHiddenText, tr("Hidden Text")},
                    {WatermarkTypePhotoTags, tr("Photo Tags")},
                    {WatermarkTypeGraphic, tr("Graphic")},
                    {WatermarkTypeSignature, tr("Signature")},
                    {WatermarkTypeVectorClipArt, tr("Vector Clip Art")},
                    {WatermarkTypeBorder, tr("Border")},
                    {WatermarkTypeQRCode, tr("QR Code")},
                    {WatermarkTypeCrossingLines, tr("Crossing Lines")}});
    // The activated signal comes from a user's choice only, so selecting a row from code does not
    // start a change of kind.
    connect(m_textWMKType, &QComboBox::activated, this, [this] { textWMKTypeChanged(m_textWMKType); });
    header->addRow(tr("Kind:"), m_textWMKType);
    layout->addLayout(header);

    auto *actions = new QHBoxLayout;
    // The connection uses the panel as its context, so a button's action ends with the panel as
    // well as with the button.
    auto addAction = [&](const QString &title, auto action) {
        auto *button = new QPushButton(title);
        connect(button, &QPushButton::clicked, this, action);
        actions->addWidget(button);
        return button;
    };
    addAction(tr("New"), [this] { newWatermark(sender()); });
    addAction(tr("Duplicate"), [this] { duplicateWatermark(); });
    addAction(tr("Export…"), [this] { exportWatermark(); });
    addAction(tr("Save"), [this] { saveWatermarkNoClose(); });
    m_effectButton = buildEffectButton();
    actions->addWidget(m_effectButton);
    actions->addStretch(1);
    layout->addLayout(actions);

    // Left empty here, with no margins of its own, so that whatever is put in lines up with the
    // boxes around it.
    m_kindArea = new QWidget;
    auto *kindLayout = new QVBoxLayout(m_kindArea);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_kindArea);

    m_locationBox = buildLocationBox();
    layout->addWidget(m_locationBox);
    m_scaleOptions = buildScaleBox();
    layout->addWidget(m_scaleOptions);
    auto *row = new QHBoxLayout;
    m_opacityOptions = buildOpacityBox();
    row->addWidget(m_opacityOptions);
    m_rotationOptions = buildRotationBox();
    row->addWidget(m_rotationOptions);
    layout->addLayout(row);

    // The border and background box lives in its own floating window, opened by this button.
    m_borderAndFrame = buildBorderBox();
    // The box is a child of the panel but belongs to no layout. Unless hidden explicitly it would
    // appear on top of the other controls when the panel is shown.
    m_borderAndFrame->hide();
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    auto *borderButton = new QPushButton(tr("Border && Background…"));
    m_borderButton = borderButton;
    connect(borderButton, &QPushButton::clicked, this, [this, borderButton] { borderAndBackgroundDetails(borderButton); });
    layout->addWidget(borderButton);
    layout->addStretch(1);
}

QGroupBox *ovkBasesWatermarkViewCtrl::buildLocationBox()
{
    auto *box = new QGroupBox(tr("Position"));
    auto *form = new QFormLayout(box);

    m_location = new QComboBox;
    // The position in this list is the value stored in the item, from 0 for the top left through 4
    // for the centre to 8 for the bottom right. Reordering the list would change the meaning of
    // saved items.
    const QStringList places{tr("Top Left"),    tr("Top"),    tr("Top Right"),
                             tr("Left"),        tr("Centre"), tr("Right"),
                             tr("Bottom Left"), tr("Bottom"), tr("Bottom Right")};
    for (int index = 0; index < places.size(); ++index)
        m_location->addItem(places.at(index), index);
    // The value is written directly and then reported through locationChanged, as the offsets do,
    // instead of through writeItemValue. The report is therefore made even when no item is
    // selected.
    connect(m_location, &QComboBox::activated, this, [this] {
        if (m_selectedWMKObject)
            m_selectedWMKObject->setValue(kLTViewWmkPropertyLocation, m_location->currentData().toLongLong());
        locationChanged(m_location);
    });
    form->addRow(tr("Place:"), m_location);

    m_locationUnits = new QComboBox;
    m_locationUnits->addItem(tr("%"), qint64(0));
    m_locationUnits->addItem(tr("pixels"), qint64(1));
    connect(m_locationUnits, &QComboBox::activated, this, [this] {
        writeItemValue(kLTViewWmkPropertyLocationUnits, m_locationUnits->currentData().toLongLong(), m_locationUnits);
        // The unit labels are read from the item, so the new unit must be written first.
        updateUnitsUI();
    });
    form->addRow(tr("Units:"), m_locationUnits);

    // Makes one offset row and stores its spin box in the member passed by reference. The signal
    // handler keeps its own copies of the pointer and key, because it runs long after this call
    // has returned.
    auto offsetRow = [&](QSpinBox *&spin, const QString &key, qint64 labelTag, const QString &title) {
        spin = new QSpinBox;
        spin->setRange(-100000, 100000);
        QSpinBox *control = spin;
        connect(spin, &QSpinBox::valueChanged, this, [this, control, key](int value) {
            // Spin boxes also report changes made from code; without this test, showing an item
            // would write its values back and mark the document edited.
            if (m_refreshing)
                return;
            if (m_selectedWMKObject)
                m_selectedWMKObject->setValue(key, qint64(value));
            locationChanged(control);
        });
        auto *unit = new QLabel(tr("pixels"));
        // The tag is how updateUnitsUI finds the label again; the text given here lasts only until
        // then.
        setTag(unit, labelTag);
        auto *line = new QHBoxLayout;
        line->addWidget(spin, 1);
        line->addWidget(unit);
        form->addRow(title, line);
    };
    offsetRow(m_offsetX, kLTViewWmkPropertyOffsetX, TagUnitsLabelX, tr("Offset X:"));
    offsetRow(m_offsetY, kLTViewWmkPropertyOffsetY, TagUnitsLabelY, tr("Offset Y:"));

    m_repeat = new QCheckBox(tr("Repeat over the image"));
    setTag(m_repeat, TagRepeatControl);
    // The clicked signal is silent when the box is checked from code, so no refresh test is needed
    // here. The state is stored as the integer 1 or 0, not as a boolean.
    connect(m_repeat, &QCheckBox::clicked, this,
            [this](bool on) { writeItemValue(kLTViewWmkPropertyRepeat, qint64(on ? 1 : 0), m_repeat); });
    form->addRow(m_repeat);
    return box;
}

QGroupBox *ovkBasesWatermarkViewCtrl::buildScaleBox()
{
    auto *box = new QGroupBox(tr("Size"));
    auto *form = new QFormLayout(box);
    m_scaleType = new QComboBox;
    // The stored values 0, 1 and 2 are the ones smart magnification steps through in the gesture
    // editors.
    m_scaleType->addItem(tr("As drawn"), qint64(0));
    m_scaleType->addItem(tr("Of the image width"), qint64(1));
    m_scaleType->addItem(tr("Of the image height"), qint64(2));
    connect(m_scaleType, &QComboBox::activated, this,
            [this] { writeItemValue(kLTViewWmkPropertyScaleType, m_scaleType->currentData().toLongLong(), m_scaleType); });
    form->addRow(tr("Scale:"), m_scaleType);
    m_scale = new QSpinBox;
    // These bounds match the limits that pinching keeps to in the gesture editors.
    m_scale->setRange(0, 100);
    m_scale->setSuffix(tr(" %"));
    connect(m_scale, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_refreshing)
            writeItemValue(kLTViewWmkPropertyScale, qint64(value), m_scale);
    });
    form->addRow(tr("Size:"), m_scale);
    return box;
}

QGroupBox *ovkBasesWatermarkViewCtrl::buildOpacityBox()
{
    auto *box = new QGroupBox(tr("Opacity"));
    auto *line = new QHBoxLayout(box);
    m_opacity = new QDoubleSpinBox;
    m_opacity->setObjectName(kLTViewWmkPropertyOpacity);
    m_opacity->setRange(0.0, 1.0);
    m_opacity->setSingleStep(0.05);
    m_opacity->setDecimals(2);
    connect(m_opacity, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // The value is stored as a fraction from 0 to 1, not as a percentage.
        if (!m_refreshing)
            writeItemValue(kLTViewWmkPropertyOpacity, value, m_opacity);
    });
    line->addWidget(m_opacity);
    return box;
}

QWidget *ovkBasesWatermarkViewCtrl::buildRotationBox()
{
    auto *box = new QGroupBox(tr("Rotation"));
    auto *line = new QHBoxLayout(box);
    m_rotation = new QSpinBox;
    m_rotation->setRange(-360, 360);
    m_rotation->setSuffix(tr("°"));
    connect(m_rotation, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_refreshing)
            writeItemValue(kLTViewWmkPropertyRotation, qint64(value), m_rotation);
    });
    line->addWidget(m_rotation);
    return box;
}

QGroupBox *ovkBasesWatermarkViewCtrl::buildBorderBox()
{
    // The panel is given as parent because the box joins no layout that would set one.
    auto *box = new QGroupBox(tr("Border and Background"), this);
    auto *form = new QFormLayout(box);
    // Makes one row for a real-valued setting. The key serves both as the control's object name
    // and as the place in the item the value is written to.
    auto realRow = [&](QDoubleSpinBox *&spin, const QString &key, const QString &title, double maximum) {
        spin = new QDoubleSpinBox;
        spin->setObjectName(key);
        spin->setRange(0.0, maximum);
        // Hairlines and fine margins: a quarter of a pixel can be typed.
        spin->setDecimals(2);
        QDoubleSpinBox *control = spin;
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, control, key](double value) {
            if (!m_refreshing)
                writeItemValue(key, value, control);
        });
        form->addRow(title, spin);
    };
    realRow(m_frameThickness, kLTViewWmkPropertyFrameThickness, tr("Border width:"), 1000.0);
    realRow(m_cornerRadius, kLTViewWmkPropertyCornerRadius, tr("Corner radius:"), 1000.0);
    realRow(m_padding, kWmkItemTextboxPadding, tr("Padding:"), 1000.0);
    // The colour name and button are captured by value, since the dialog opens only when the
    // button is clicked later.
    auto colorButton = [&](const QString &colorName, const QString &title) {
        auto *button = new QPushButton(title);
        connect(button, &QPushButton::clicked, this, [this, colorName, button] { pickColor(colorName, button); });
        form->addRow(button);
    };
    colorButton(kLTViewWmkPropertyFrameColor, tr("Border Colour…"));
    colorButton(kLTViewWmkPropertyBackgroundColor, tr("Background Colour…"));
    return box;
}

QToolButton *ovkBasesWatermarkViewCtrl::buildEffectButton()
{
    auto *button = new QToolButton;
    button->setText(tr("Effect"));
    // Pressing the button opens the menu at once; it has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    // The tag travels with the menu action, and applyEffect receives that action to tell the
    // effects apart. Changing a tag changes which effect is applied, whatever the title says.
    auto add = [this](QMenu *into, const QString &title, qint64 tag) {
        QAction *action = into->addAction(title);
        setTag(action, tag);
        connect(action, &QAction::triggered, this, [this, action] { applyEffect(action); });
    };
    add(menu, tr("Plain"), 1);
    add(menu, tr("White with Shadow"), -7);
    add(menu, tr("Black with Light Shadow"), -6);
    add(menu, tr("Engraved"), 2);
    add(menu, tr("Embossed"), 6);
    add(menu, tr("Outlined"), 4);
    add(menu, tr("Colour Burn"), 0);
    add(menu, tr("Difference"), 98);
    QMenu *textures = menu->addMenu(tr("Texture"));
    // Tags 7 to 20 give fourteen entries titled from 1 (7 - 6) to 14 (20 - 6).
    for (qint64 tag = 7; tag <= 20; ++tag)
        add(textures, tr("Texture %1").arg(tag - 6), tag);
    button->setMenu(menu);
    return button;
}

void ovkBasesWatermarkViewCtrl::pickColor(const QString &colorName, QObject *sender)
{
    if (!m_selectedWMKObject)
        return;
    // The dialog starts on the item's own colour, or on white when the item has none that can be
    // read.
    const std::optional<RgbaColor> current = RGBAColorString::read(colorName, m_selectedWMKObject->values());
    const QColor chosen = QColorDialog::getColor(current ? current->toQColor() : QColor(Qt::white), window(),
                                                 tr("Colour"), QColorDialog::ShowAlphaChannel);
    // An invalid colour means the dialog was cancelled. The selection is tested again because the
    // dialog runs its own event loop, during which the item can be deselected.
    if (!chosen.isValid() || !m_selectedWMKObject)
        return;
    // The colour's values are collected first and handed to the item in one call, not written one
    // by one.
    QVariantMap values;
    QuazelGBSettings_RGBAColor::addRGBAColor(colorName, RgbaColor::fromQColor(chosen), values);
    m_selectedWMKObject->setValuesForKeys(values);
    saveSettings(sender);
}

void ovkBasesWatermarkViewCtrl::setKindEntries(const QList<QPair<qint64, QString>> &entries)
{
    // Clearing and refilling move the current row, and the blocker keeps those moves from being
    // reported.
    const QSignalBlocker quiet(m_textWMKType);
    m_textWMKType->clear();
    for (const auto &[kind, title] : entries)
        m_textWMKType->addItem(title, kind);
    // The current kind is selected again by its value; when the new entries lack it, nothing is
    // selected and m_currentType stays as it is.
    const int row = comboIndexOfData(m_textWMKType, m_currentType);
    m_textWMKType->setCurrentIndex(row);
}

// The shared path for a control's change: the item is updated first, then saveSettings is told, so
// that step finds the new value. Without a selected item neither happens, and the document is not
// marked edited.
void ovkBasesWatermarkViewCtrl::writeItemValue(const QString &key, const QVariant &value, QObject *sender)
{
    if (!m_selectedWMKObject)
        return;
    m_selectedWMKObject->setValue(key, value);
    saveSettings(sender);
}

void ovkBasesWatermarkViewCtrl::refreshCommonControls()
{
    // With no item selected the map is empty, and the controls fall back to zero, unchecked and
    // full opacity.
    const QVariantMap values = m_selectedWMKObject ? m_selectedWMKObject->values() : QVariantMap();
    // The controls report user changes only (activated, clicked) or are muted by the flag; the
    // field being typed in keeps its text.
    m_refreshing = true;
    m_textWMKType->setCurrentIndex(comboIndexOfData(m_textWMKType, m_currentType));
    // A missing location reads as 0 and so shows the first place, the top left.
    m_location->setCurrentIndex(comboIndexOfData(m_location, values.value(kLTViewWmkPropertyLocation).toLongLong()));
    // A nonzero unit of whatever value shows as pixels, the same test updateUnitsUI makes.
    m_locationUnits->setCurrentIndex(values.value(kLTViewWmkPropertyLocationUnits).toLongLong() != 0 ? 1 : 0);
    showFieldValue(m_offsetX, values.value(kLTViewWmkPropertyOffsetX).toInt());
    showFieldValue(m_offsetY, values.value(kLTViewWmkPropertyOffsetY).toInt());
    m_repeat->setChecked(values.value(kLTViewWmkPropertyRepeat).toBool());
    m_scaleType->setCurrentIndex(comboIndexOfData(m_scaleType, values.value(kLTViewWmkPropertyScaleType).toLongLong()));
    // Whole numbers only: a scale of 50.6 left by a pinch cannot be shown exactly, but the item
    // keeps its fraction because the write-back is muted during the refresh.
    showFieldValue(m_scale, values.value(kLTViewWmkPropertyScale).toInt());
    // A missing opacity has to be told apart from 0, since reading it directly would give 0 and
    // show the item as fully transparent.
    showFieldValue(m_opacity, values.contains(kLTViewWmkPropertyOpacity) ? values.value(kLTViewWmkPropertyOpacity).toDouble() : 1.0);
    showFieldValue(m_rotation, values.value(kLTViewWmkPropertyRotation).toInt());
    showFieldValue(m_frameThickness, values.value(kLTViewWmkPropertyFrameThickness).toDouble());
    showFieldValue(m_cornerRadius, values.value(kLTViewWmkPropertyCornerRadius).toDouble());
    showFieldValue(m_padding, values.value(kWmkItemTextboxPadding).toDouble());
    m_refreshing = false;
}

// ---- Fields -------------------------------------------------------------------------------------------------

WatermarkListController *ovkBasesWatermarkViewCtrl::wmkList() const
{
    // A list set on this panel takes precedence over the application's shared one.
    return m_wmkList ? m_wmkList : ApplicationObjects::myWatermarksArrayCtrl();
}

void ovkBasesWatermarkViewCtrl::setWmk4Delegate(WMK4Editor *editor)
{
    m_wmk4Delegate = editor;
    QWidget *editorWindow = editor ? editor->window() : nullptr;
    // A new editor with the same window needs no change of filter, so the early return leaves the
    // existing one in place.
    if (editorWindow == m_watchedWindow)
        return;
    // Taken off the old window first; otherwise closing that window would still be put to this
    // panel.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = editorWindow;
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
}

void ovkBasesWatermarkViewCtrl::setCurrentType(qint64 type)
{
    // Only records and shows the kind. The controls are not switched, because selecting a row from
    // code does not lead to changeToType.
    m_currentType = type;
    m_textWMKType->setCurrentIndex(comboIndexOfData(m_textWMKType, type));
}

void ovkBasesWatermarkViewCtrl::setSelectedWMKObject(ObservableItem *item)
{
    // The earlier item may live on; without this its later changes would still refresh a panel
    // that shows another item.
    if (m_selectedWMKObject)
        disconnect(m_selectedWMKObject, nullptr, this, nullptr);
    m_selectedWMKObject = item;
    if (item)
        connect(item, &ObservableItem::changed, this, [this] {
            // A change arriving in the middle of a refresh does not start a second one.
            if (!m_refreshing)
                refreshCommonControls();
        });
    // Done for null as well, so that the controls do not keep the values of the item just left.
    refreshCommonControls();
}

void ovkBasesWatermarkViewCtrl::setCurrentWMK4(EditedWatermark *watermark)
{
    m_currentWMK4 = watermark;
    // Setting the text from code sends no editingFinished, so loading a name does not count as an
    // edit.
    m_wMKName->setText(watermark ? watermark->panelDocument().value(kWmkDocName).toString() : QString());
    refreshCommonControls();
}

// ---- Kinds and units ----------------------------------------------------------------------------------------

void ovkBasesWatermarkViewCtrl::changeToType(qint64)
{
    QZ_LOG(lcEditors) << QStringLiteral("changeToType  - subclass implements");
}

bool ovkBasesWatermarkViewCtrl::isGraphicWatermark() const
{
    // Kinds in neither this list nor that of isTextWatermark, such as border and photo tags,
    // answer false to both questions.
    switch (m_currentType) {
    case WatermarkTypeGraphic:
    case WatermarkTypeVectorClipArt:
    case WatermarkTypeQRCode:
    case WatermarkTypeSignature:
        return true;
    default:
        return false;
    }
}

bool ovkBasesWatermarkViewCtrl::isTextWatermark() const
{
    switch (m_currentType) {
    case WatermarkTypeText:
    case WatermarkTypeArcText:
    case WatermarkTypeHiddenText:
    case WatermarkTypeBannerText:
    // Crossing lines count as text here, although hideTextTypes leaves their entry in the pop-up.
    case WatermarkTypeCrossingLines:
        return true;
    default:
        return false;
    }
}

void ovkBasesWatermarkViewCtrl::hideTextTypes(bool hide)
{
    auto *view = qobject_cast<QListView *>(m_textWMKType->view());
    auto *model = qobject_cast<QStandardItemModel *>(m_textWMKType->model());
    for (const qint64 kind : {WatermarkTypeText, WatermarkTypeArcText, WatermarkTypeBannerText,
                              WatermarkTypePhotoTags, WatermarkTypeHiddenText}) {
        // The entries can be replaced through setKindEntries, so a kind may have no row and is
        // then passed over.
        const int row = comboIndexOfData(m_textWMKType, kind);
        if (row < 0)
            continue;
        if (view)
            view->setRowHidden(row, hide);
        // A hidden entry cannot be chosen by the keyboard either.
        if (model && model->item(row))
            model->item(row)->setEnabled(!hide);
    }
}

void ovkBasesWatermarkViewCtrl::hideGraphicTypes(bool)
{
    QZ_LOG(lcEditors) << QStringLiteral("subclass implments this");
}

void ovkBasesWatermarkViewCtrl::updateUnitsUI()
{
    if (!m_selectedWMKObject)
        return;
    const QString unit = m_selectedWMKObject->value(kLTViewWmkPropertyLocationUnits).toLongLong() != 0 ? tr("pixels")
                                                                                                      : tr("%");
    // The labels have no members of their own and are looked up by the tags set in
    // buildLocationBox.
    for (const qint64 tag : {TagUnitsLabelX, TagUnitsLabelY}) {
        if (auto *label = findByTag<QLabel>(m_locationBox, tag))
            label->setText(unit);
    }
    if (auto *repeat = findByTag<QWidget>(m_locationBox, TagRepeatControl)) {
        // Repeating is offered for the six kinds listed; the others hide the box, while a value
        // already stored in the item stays.
        switch (m_currentType) {
        case WatermarkTypeText:
        case WatermarkTypeArcText:
        case WatermarkTypeGraphic:
        case WatermarkTypeVectorClipArt:
        case WatermarkTypeQRCode:
        case WatermarkTypeSignature:
            repeat->setVisible(true);
            break;
        default:
            repeat->setVisible(false);
            break;
        }
    }
}

void ovkBasesWatermarkViewCtrl::textWMKTypeChanged(QObject *sender)
{
    // Typing still in progress is committed before the kind changes, while the controls and item
    // it belongs to are still in place.
    endEditing();
    // With no row selected there is no kind to read; the conversion would yield 0 and pass it on
    // as if it were chosen.
    if (m_textWMKType && m_textWMKType->currentIndex() >= 0)
        changeToType(m_textWMKType->currentData().toLongLong());
    saveSettings(sender);
}

void ovkBasesWatermarkViewCtrl::locationChanged(QObject *sender)
{
    saveSettings(sender);
}

void ovkBasesWatermarkViewCtrl::saveSettings(QObject *)
{
    // Only the panel's own flag is set here; the window's modified mark is left alone, whereas
    // commitName sets both.
    m_documentEdited = true;
}

// ---- The editor window ----------------------------------------------------------------------------------

void ovkBasesWatermarkViewCtrl::commitName()
{
    // A new name is an edit like any other: closing asks before it is lost.
    if (m_currentWMK4 && m_wMKName->text() != m_currentWMK4->panelDocument().value(kWmkDocName).toString()) {
        m_documentEdited = true;
        setWindowEdited(true);
    }
    // Runs even when the name is unchanged or no watermark is set.
    updateWMKName();
}

void ovkBasesWatermarkViewCtrl::commitEditing()
{
    // Focus is given up first, so that the field's text is final before the name is compared
    // below.
    endEditing();
    // A window that is not the active one sends no editingFinished when its field loses the focus.
    commitName();
}

void ovkBasesWatermarkViewCtrl::endEditing()
{
    // The window remembers its focus widget even while it is not the active window, so this also
    // finds a field in a background window.
    QWidget *focused = window() ? window()->focusWidget() : nullptr;
    if (!focused)
        return;
    // Losing the focus commits what a line edit or spin box holds (and sends its editingFinished).
    focused->clearFocus();
}

QString ovkBasesWatermarkViewCtrl::windowTitleName() const
{
    QString title = window()->windowTitle();
    // Undoes setWindowTitleName. The name A[*]B is stored as A[[*]*]B[*]; removing both
    // placeholders in a single pass leaves A[*]B again.
    title.replace(kTitlePlaceholder, QString());
    return title;
}

void ovkBasesWatermarkViewCtrl::setWindowTitleName(const QString &name)
{
    // The window shows its modified mark at the placeholder; a "[*]" in the name stays as written.
    QString shown = name;
    shown.replace(kTitlePlaceholder, QStringLiteral("[[*]*]"));
    // The placeholder must be in the title for the modified mark to have a place to appear.
    window()->setWindowTitle(shown + kTitlePlaceholder);
}

bool ovkBasesWatermarkViewCtrl::windowEdited() const
{
    // The edited state is held by the window itself, so panel and window cannot disagree about it.
    return window()->isWindowModified();
}

void ovkBasesWatermarkViewCtrl::setWindowEdited(bool edited)
{
    window()->setWindowModified(edited);
}

bool ovkBasesWatermarkViewCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::Close:
            // Set before asking, so that a hide arriving while the question is open does not ask a
            // second time.
            m_closeAsked = true;
            if (!windowShouldClose(m_watchedWindow)) {
                // The close was refused: the flag is taken back for the next attempt, and the
                // event is both ignored and consumed, so the window does not get to accept it and
                // stays open.
                m_closeAsked = false;
                event->ignore();
                return true;
            }
            break;
        case QEvent::Show:
            // A window shown again starts with a clean slate, so its next close is asked about
            // anew.
            m_closeAsked = false;
            break;
        // Spontaneous hides come from the window system and a minimised window is still open, so
        // neither counts as closing.
        case QEvent::Hide:
            // A window hidden without a close event did not ask: the late prompt runs.
            if (!m_closeAsked && !event->spontaneous() && !m_watchedWindow->isMinimized())
                windowWillClose(m_watchedWindow);
            // The flag covers one closing: the close event sets it and the hide that follows
            // clears it.
            m_closeAsked = false;
            break;
        default:
            break;
        }
    }
    // An agreed close, like the other events, goes on to the window; this filter holds back only a
    // refused close.
    return QWidget::eventFilter(watched, event);
}

} // namespace qz::editors
