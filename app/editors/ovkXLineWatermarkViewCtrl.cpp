// The crossing-lines option panel and its crop twin: the line controls, the kind change with the
// defaults by units, slider ranges by units and the clean-up for saving.

#include "app/editors/ovkXLineWatermarkViewCtrl.h"

#include "app/editors/EditedWatermark.h"
#include "app/editors/HeaderKindCleanUp.h"
#include "app/editors/PlacementBoxes.h"
#include "app/editors/TypedFieldValue.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace qz::editors {

namespace {

const QString kXLineTemplate = QStringLiteral("XLineTemplate");
const QString kPlusLineTemplate = QStringLiteral("PlusLineTemplate");
const QString kLineWidth = QStringLiteral("lineWidth");
const QString kHSpace = QStringLiteral("hSpace");
const QString kVSpace = QStringLiteral("vSpace");
const QString kBSpace = QStringLiteral("bSpace");
const QString kLineColorStart = QStringLiteral("lineColorStart");
const QString kLineColorEnd = QStringLiteral("lineColorEnd");

// The spacings: key, slider tag, unit label tag, default in pixels and relative, slider maximum
// in pixels and relative.
struct Spacing {
    // Refers to one of the key constants above. They have to stay defined before kSpacings in this
    // file, so that they are initialised first.
    const QString &key;
    qint64 sliderTag;
    qint64 unitTag;
    qint64 pixels;
    qint64 relative;
    int pixelMaximum;
    int relativeMaximum;
};
// Read a row as: hSpace starts at 288 pixels or 50 percent, and its slider ends at 1152 or 75. The
// row order also has to match the titles in buildXLineControls.
const Spacing kSpacings[] = {
    {kHSpace, ovkXLineWatermarkViewCtrl::TagHSpaceSlider, ovkXLineWatermarkViewCtrl::TagHSpaceUnits, 288, 50, 1152, 75},
    {kVSpace, ovkXLineWatermarkViewCtrl::TagVSpaceSlider, ovkXLineWatermarkViewCtrl::TagVSpaceUnits, 144, 25, 1152, 75},
    {kBSpace, ovkXLineWatermarkViewCtrl::TagBSpaceSlider, ovkXLineWatermarkViewCtrl::TagBSpaceUnits, 32, 2, 144, 25},
};

// The keys of other kinds that the clean-up removes from a crossing-lines item.
const QStringList &foreignKeys()
{
    // Built at the first call and kept for later ones. The location units are left out of the list
    // because pixelUnits needs them to tell whether the stored spacings are pixels or percent.
    static const QStringList keys{
        kAuthorTag_iOSMetaData, kCopyrightTag_iOSMetaData, kKeywordTag_iOSMetaData, kCommentTag_iOSMetaData,
        kNameTag_iOSMetaData, QStringLiteral("textArcSizeToFit_iOS"), QStringLiteral("textArcAngle0_iOS"),
        QStringLiteral("textArcRadius_iOS"), kWmkItemTextUTF8, kLTViewWmkPropertyTextFontName,
        kLTViewWmkPropertyTextFontSize, kWmkItemTextAlignmentIOS, kLTViewWmkPropertyTextAlignment,
        kWmkItemGraphicsPath, QStringLiteral("graphicsHeight"), QStringLiteral("graphicsWidth"),
        kEmbeddedVectorArtTag_iOS, RGBAColorString::keyFor(kLTViewWmkPropertyBackgroundColor),
        RGBAColorString::keyFor(kLTViewWmkPropertyDropshadowColor), RGBAColorString::keyFor(kLTViewWmkPropertyTextColor),
        RGBAColorString::keyFor(kLTViewWmkPropertyOutlineColor), kLTViewWmkPropertyOffsetX, kLTViewWmkPropertyOffsetY,
        kLTViewWmkPropertyLocation, kLTViewWmkPropertyScaleType, kLTViewWmkPropertyScale, kWmkItemTextboxPadding,
        kLTViewWmkPropertyOutlineThickness, kLTViewWmkPropertyRotation, kLTViewWmkPropertyRepeat,
        kLTViewWmkPropertyDropshadow, QStringLiteral("dropshadowText")};
    return keys;
}

bool pixelUnits(const QVariantMap &values)
{
    // A missing key reads as 0, so an item without units counts as relative.
    return values.value(kLTViewWmkPropertyLocationUnits).toLongLong() != 0;
}

} // namespace

ovkXLineWatermarkViewCtrl::ovkXLineWatermarkViewCtrl(QWidget *parent)
    : ovkBasesWatermarkViewCtrl(parent)
{
    setKindEntries({{WatermarkTypeCrossingLines, tr("X Lines")}});
    buildXLineControls();
    // The lines cover the whole image: place, size and rotation do not apply.
    hidePlacementBoxes(*this, KeepOpacity::Yes);
    // While this constructor runs, virtual calls resolve to this class. A line width default asked
    // for from here is therefore the number 4.0, also when a crop panel is being built.
    viewDidLoad();
}

ovkXLineWatermarkViewCtrl::~ovkXLineWatermarkViewCtrl() = default;

// ---- Controls ------------------------------------------------------------------------------------------------

void ovkXLineWatermarkViewCtrl::buildXLineControls()
{
    auto *layout = qobject_cast<QVBoxLayout *>(kindArea()->layout());
    m_xLineBox = new QGroupBox(tr("Lines"));
    auto *form = new QFormLayout(m_xLineBox);

    auto *shapes = new QHBoxLayout;
    m_xLines = new QCheckBox(tr("X lines"));
    m_plusLines = new QCheckBox(tr("+ lines"));
    // The clicked signal comes from the user and not from setChecked, so refreshCommonControls can
    // set both boxes without writing back and no guard is needed.
    connect(m_xLines, &QCheckBox::clicked, this,
            [this](bool on) { writeLineValue(kXLineTemplate, qint64(on ? 1 : 0), m_xLines); });
    connect(m_plusLines, &QCheckBox::clicked, this,
            [this](bool on) { writeLineValue(kPlusLineTemplate, qint64(on ? 1 : 0), m_plusLines); });
    shapes->addWidget(m_xLines);
    shapes->addWidget(m_plusLines);
    shapes->addStretch(1);
    form->addRow(tr("Draw:"), shapes);

    m_lineWidth = new QDoubleSpinBox;
    m_lineWidth->setRange(0.5, 100.0);
    m_lineWidth->setDecimals(1);
    m_lineWidth->setSingleStep(0.5);
    m_lineWidth->setSuffix(tr(" px"));
    // Without this, typing 12.5 would write 1, then 12, then 12.5 to the item, each with a preview
    // update. Now the value arrives on Enter, on leaving the field or by a step.
    m_lineWidth->setKeyboardTracking(false);
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // valueChanged also fires when the program sets the value, so the flag separates a refresh
        // from an edit by the user.
        if (!m_refreshingLines)
            writeLineValue(kLineWidth, value, m_lineWidth);
    });
    form->addRow(tr("Line width:"), m_lineWidth);

    m_units = new QComboBox;
    m_units->addItem(tr("% of the image"), qint64(0));
    m_units->addItem(tr("pixels"), qint64(1));
    connect(m_units, &QComboBox::activated, this, [this] {
        // The units go into the item first, because updateUnitsUI reads them from there. The
        // spacings are not converted here: a stored 50 percent is afterwards read as 50 pixels.
        writeLineValue(kLTViewWmkPropertyLocationUnits, m_units->currentData().toLongLong(), m_units);
        updateUnitsUI();
    });
    form->addRow(tr("Spacing in:"), m_units);

    // Indexed by the running row in step with kSpacings. A further spacing needs a title here, or
    // the index runs past the end.
    const QString titles[] = {tr("Across:"), tr("Down:"), tr("Border:")};
    int row = 0;
    for (const Spacing &spacing : kSpacings) {
        auto *slider = new QSlider(Qt::Horizontal);
        setTag(slider, spacing.sliderTag);
        // Only the border slider reaches 0; across and down stop at 1. Both limits are set before
        // the signals are connected, so a value moved by the new range is not written to the item.
        slider->setMinimum(spacing.key == kBSpace ? 0 : 1);
        slider->setMaximum(spacing.relativeMaximum);
        auto *value = new QLabel;
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *unit = new QLabel(tr("%"));
        setTag(unit, spacing.unitTag);
        // Wide enough for the longer unit name, so that switching from "%" to "pixels" does not
        // shift the slider.
        unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(tr("pixels")));
        const QString key = spacing.key;
        // The number label follows every change of the slider, a refresh included, while the
        // second connection writes to the item only for changes by the user.
        connect(slider, &QSlider::valueChanged, value, [value](int number) { value->setNum(number); });
        connect(slider, &QSlider::valueChanged, this, [this, key, slider](int number) {
            if (!m_refreshingLines)
                writeLineValue(key, qint64(number), slider);
        });
        // refreshCommonControls uses these entries without a null check, so each key in kSpacings
        // must be entered here.
        m_spacings.insert(key, slider);
        auto *line = new QHBoxLayout;
        line->addWidget(slider, 1);
        line->addWidget(value);
        line->addWidget(unit);
        form->addRow(titles[row++], line);
    }

    auto *colors = new QHBoxLayout;
    for (const auto &[colorName, title] : {std::pair{kLineColorStart, tr("Start Colour…")},
                                           std::pair{kLineColorEnd, tr("End Colour…")}}) {
        auto *button = new QPushButton(title);
        // A copy for the lambda: the pairs of this loop are temporaries, and the click comes long
        // after they are gone.
        const QString name = colorName;
        connect(button, &QPushButton::clicked, this, [this, name, button] { pickColor(name, button); });
        colors->addWidget(button);
    }
    colors->addStretch(1);
    form->addRow(tr("Colours:"), colors);

    layout->addWidget(m_xLineBox);
}

// The path for edits of the checkboxes, line width, units and sliders: the value goes into the
// item, then saveSettings marks the document and has the editor update. Without a selected item
// the edit is dropped.
void ovkXLineWatermarkViewCtrl::writeLineValue(const QString &key, const QVariant &value, QObject *sender)
{
    if (!selectedWMKObject())
        return;
    selectedWMKObject()->setValue(key, value);
    saveSettings(sender);
}

void ovkXLineWatermarkViewCtrl::refreshCommonControls()
{
    ovkBasesWatermarkViewCtrl::refreshCommonControls();
    // Without the box the line controls do not exist either, and the pointers below must not be
    // used.
    if (!m_xLineBox)
        return;
    const QVariantMap values = selectedWMKObject() ? selectedWMKObject()->values() : QVariantMap();
    // Guards the setters below. A stored 900 on a slider that ends at 75 is shown as 75, and
    // without the flag that 75 would be written over the 900.
    m_refreshingLines = true;
    m_xLines->setChecked(values.value(kXLineTemplate).toBool());
    m_plusLines->setChecked(values.value(kPlusLineTemplate).toBool());
    // "lineWidth" may be stored as text; its numeric value counts.
    showFieldValue(m_lineWidth, values.value(kLineWidth).toDouble());
    // Row 1 is pixels, by the order in which buildXLineControls adds the two units.
    m_units->setCurrentIndex(pixelUnits(values) ? 1 : 0);
    for (const Spacing &spacing : kSpacings)
        m_spacings.value(spacing.key)->setValue(int(values.value(spacing.key).toDouble()));
    m_refreshingLines = false;
}

// ---- Operations ----------------------------------------------------------------------------------------------

void ovkXLineWatermarkViewCtrl::viewDidLoad()
{
    changeToType(currentType());
    saveSettings(this);
}

QVariant ovkXLineWatermarkViewCtrl::lineWidthDefault() const
{
    return 4.0;
}

// The argument is ignored, since this panel knows one kind. Calling it again does no harm to
// existing settings: the kind is written each time, the other values only where the item lacks
// them.
void ovkXLineWatermarkViewCtrl::changeToType(qint64)
{
    if (!currentWMK4())
        return;
    setCurrentType(WatermarkTypeCrossingLines);
    if (ObservableItem *item = selectedWMKObject()) {
        const QVariantMap current = item->values();
        const bool pixels = pixelUnits(current);
        QVariantMap missing{{kWmkItemWatermarkType, qint64(WatermarkTypeCrossingLines)}};
        // Tests for the key and not for its value, so a stored 0, such as "+ lines" switched off,
        // is kept and not turned back on.
        auto fill = [&](const QString &key, const QVariant &value) {
            if (!current.contains(key))
                missing.insert(key, value);
        };
        fill(kLineWidth, lineWidthDefault());
        fill(kPlusLineTemplate, qint64(1));
        fill(kXLineTemplate, qint64(1));
        // The default has to suit the item's units: the border gets 32 with pixels but 2 with
        // percent.
        for (const Spacing &spacing : kSpacings)
            fill(spacing.key, pixels ? spacing.pixels : spacing.relative);
        for (const QString &colorName : {kLineColorStart, kLineColorEnd}) {
            // A colour is looked up through RGBAColorString because it need not be stored under
            // its plain name. The default is yellow at 30 percent opacity for both ends, so the
            // lines start out in one even colour.
            if (!RGBAColorString::read(colorName, current))
                QuazelGBSettings_RGBAColor::addRGBAColor(colorName, RgbaColor::rgb(1, 1, 0, 0.3), missing);
        }
        item->setValuesForKeys(missing);
    }
    updateUnitsUI();
}

void ovkXLineWatermarkViewCtrl::updateUnitsUI()
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    const bool pixels = pixelUnits(item->values());
    // A narrower range clamps what a slider shows, never the item's value.
    m_refreshingLines = true;
    for (const Spacing &spacing : kSpacings) {
        if (auto *slider = findByTag<QSlider>(m_xLineBox, spacing.sliderTag)) {
            // The range must change before the value is set. Going from percent to pixels with a
            // stored 288, the other order would clamp the slider to 75 and leave it there.
            slider->setMaximum(pixels ? spacing.pixelMaximum : spacing.relativeMaximum);
            slider->setValue(int(item->value(spacing.key).toDouble()));
        }
        if (auto *label = findByTag<QLabel>(m_xLineBox, spacing.unitTag))
            label->setText(pixels ? tr("pixels") : tr("%"));
    }
    m_refreshingLines = false;
}

// The callers have already put their values into the item, so nothing is read from the controls
// here.
void ovkXLineWatermarkViewCtrl::saveSettings(QObject *)
{
    setDocumentEdited(true);
    if (wmk4Delegate())
        wmk4Delegate()->WMK4UpdateSelectedObject();
}

QVariantMap ovkXLineWatermarkViewCtrl::cleanedupWMKDictionary()
{
    const QVariantMap document = cleanUpHeader();
    // Ends here on an empty header result, before the document pointer is dereferenced below.
    if (document.isEmpty())
        return document;
    return cleanUpWithHeaderKind(document, *currentWMK4(), selectedWMKObject(), currentType(), foreignKeys());
}

// ---- Crop twin -----------------------------------------------------------------------------------------------

ovkCropWatermarkViewCtrl::ovkCropWatermarkViewCtrl(QWidget *parent)
    : ovkXLineWatermarkViewCtrl(parent)
{
}

QVariant ovkCropWatermarkViewCtrl::lineWidthDefault() const
{
    return QStringLiteral("4.0");
}

} // namespace qz::editors
