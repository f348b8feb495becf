// The contents of the tool strip's seven popovers. Each control is named after the item key it
// edits; it shows the first selected item's value when its popover opens and writes every change
// into all selected items. Colours are written as RGBA colour strings.

#include "app/lighttable/EditorToolbarUIController.h"

#include "app/editors/ViewTag.h"
#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::lighttable {

namespace {

// Builds the popovers' contents once and refills them at each opening. Small factory lambdas
// create a control, store its item key or colour name as a dynamic property and connect its signal
// to setSelectedValue(). loadControls() goes the other way: it walks the children of a view and
// uses those properties to find what to show. The location grid and the effect pop-up carry no
// such property and are loaded separately. Signal blockers and m_loading keep a refill from being
// taken for an edit.
constexpr const char *kKeyProperty = "itemKey";
// Marks a colour button. It is kept apart from the item key because a colour is read and written
// through the RGBA helpers and not as a single plain value.
constexpr const char *kColourProperty = "itemColour";
// The factor from the stored value to the slider's position, used when loading: 0.6 times 100
// gives 60.
constexpr const char *kScaleProperty = "itemFactor";

// The view has no parent, so the caller must hand it to keep() or give it one.
QWidget *form(const QString &name)
{
    auto *view = new QWidget;
    view->setObjectName(name);
    auto *layout = new QFormLayout(view);
    layout->setContentsMargins(8, 8, 8, 8);
    return view;
}

// The cast is unchecked and holds for views made by form(); the effect view has a QVBoxLayout and
// must not be passed.
QFormLayout *formOf(QWidget *view)
{
    return static_cast<QFormLayout *>(view->layout());
}

void paintSwatch(QToolButton *button, const QColor &colour)
{
    QPixmap swatch(28, 14);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
    // The colour is also kept as a property, since the dialog starts from it and it cannot be read
    // back from the icon.
    button->setProperty("swatch", colour);
}

// The entry whose number equals the value, whatever the numbers' types; -1 for none.
int indexOfNumber(const QComboBox *box, const QVariant &value)
{
    for (int index = 0; index < box->count(); ++index) {
        // A missing or non-numeric value reads as 0 and so matches an entry numbered 0.
        if (box->itemData(index).toDouble() == value.toDouble())
            return index;
    }
    return -1;
}

} // namespace

void EditorToolbarUIController::buildPopoverViews()
{
    // m_views takes ownership; the raw pointer returned is for the member that names the view.
    const auto keep = [this](QWidget *view) {
        m_views.emplace_back(view);
        return view;
    };
    const auto number = [this](QWidget *view, const QString &label, const QString &key, double low, double high,
                               double step, bool wraps = false) {
        auto *spin = new QDoubleSpinBox(view);
        spin->setObjectName(key);
        spin->setProperty(kKeyProperty, key);
        spin->setRange(low, high);
        spin->setSingleStep(step);
        spin->setDecimals(1);
        spin->setWrapping(wraps);
        // With tracking off, typing 25 writes 25 once editing ends, instead of 2 first and then
        // 25.
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, key](double value) { setSelectedValue(key, value); });
        formOf(view)->addRow(label, spin);
        return spin;
    };
    const auto colour = [this](QWidget *view, const QString &label, const QString &colourName) {
        auto *button = new QToolButton(view);
        button->setObjectName(colourName);
        button->setProperty(kColourProperty, colourName);
        paintSwatch(button, Qt::white);
        connect(button, &QToolButton::clicked, this, [this, button, colourName] {
            const QColor chosen = QColorDialog::getColor(button->property("swatch").value<QColor>(), button->window(),
                                                         tr("Colour"), QColorDialog::ShowAlphaChannel);
            // Cancelling the dialog gives an invalid colour; the swatch and the items then stay as
            // they are.
            if (!chosen.isValid())
                return;
            paintSwatch(button, chosen);
            QVariantMap written;
            // The helper decides which keys a colour is stored under, so it fills a map and the
            // loop writes whatever it put there.
            QuazelGBSettings_RGBAColor::addRGBAColor(colourName, qz::RgbaColor::fromQColor(chosen), written);
            for (auto it = written.cbegin(); it != written.cend(); ++it)
                setSelectedValue(it.key(), it.value());
        });
        formOf(view)->addRow(label, button);
        return button;
    };
    const auto choice = [this](QWidget *view, const QString &label, const QString &key,
                               const QList<std::pair<QString, QVariant>> &entries) {
        auto *box = new QComboBox(view);
        box->setObjectName(key);
        box->setProperty(kKeyProperty, key);
        for (const auto &[title, value] : entries)
            box->addItem(title, value);
        // activated comes from a user's choice and not from setCurrentIndex(). It also comes when
        // the same entry is chosen again, which lets the shown value be written into the other
        // selected items.
        connect(box, &QComboBox::activated, this, [this, box, key] { setSelectedValue(key, box->currentData()); });
        formOf(view)->addRow(label, box);
        return box;
    };

    // Rotation.
    m_viewRotation = keep(form(QStringLiteral("viewRotation")));
    // Wrapping makes a step up from 360 go to 0, and a step down from 0 go to 360.
    number(m_viewRotation, tr("Rotation:"), kLTViewWmkPropertyRotation, 0, 360, 1, true)->setSuffix(QStringLiteral("°"));

    // Border.
    m_viewBorder = keep(form(QStringLiteral("viewBorder")));
    number(m_viewBorder, tr("Frame:"), kLTViewWmkPropertyFrameThickness, 0, 100, 1);
    number(m_viewBorder, tr("Corner radius:"), kLTViewWmkPropertyCornerRadius, 0, 100, 1);
    colour(m_viewBorder, tr("Frame colour:"), QStringLiteral("borderColor"));

    // Location: the nine grid places and the offsets in percent.
    m_viewLocation = keep(form(QStringLiteral("viewLocation")));
    auto *grid = new QWidget(m_viewLocation);
    grid->setObjectName(kLTViewWmkPropertyLocation);
    auto *cells = new QGridLayout(grid);
    cells->setSpacing(2);
    cells->setContentsMargins(0, 0, 0, 0);
    // A button group is exclusive by default, so checking one place unchecks the one before.
    auto *places = new QButtonGroup(grid);
    places->setObjectName(QStringLiteral("locationGroup"));
    for (int place = 0; place < 9; ++place) {
        auto *cell = new QToolButton(grid);
        cell->setCheckable(true);
        cell->setFixedSize(22, 18);
        places->addButton(cell, place);
        // Places run row by row: 5 is row 1, column 2, and 8 is the bottom right cell.
        cells->addWidget(cell, place / 3, place % 3);
    }
    connect(places, &QButtonGroup::idClicked, this,
            [this](int place) { setSelectedValue(kLTViewWmkPropertyLocation, quint64(place)); });
    formOf(m_viewLocation)->addRow(tr("Place:"), grid);
    number(m_viewLocation, tr("Horizontal offset:"), kLTViewWmkPropertyOffsetX, -100, 100, 1)->setSuffix(QStringLiteral(" %"));
    number(m_viewLocation, tr("Vertical offset:"), kLTViewWmkPropertyOffsetY, -100, 100, 1)->setSuffix(QStringLiteral(" %"));

    // Effect: the window's effect pop-up, the outline settings and a help text.
    m_viewEffectTemplate = keep(new QWidget);
    m_viewEffectTemplate->setObjectName(QStringLiteral("viewEffectTemplate"));
    auto *effectColumn = new QVBoxLayout(m_viewEffectTemplate);
    effectColumn->setContentsMargins(8, 8, 8, 8);
    QComboBox *effects = m_window->effectsPopUp();
    // The pop-up becomes a child of this view and is no longer part of the window's own layout.
    // Changing the parent hides a visible widget, hence the show() that follows.
    effects->setParent(m_viewEffectTemplate);
    effects->show();
    editors::setTag(effects, kEffectPopUpTag);
    // The pop-up has no item key, so it writes its value here and also switches the part below it.
    connect(effects, &QComboBox::activated, this, [this, effects] {
        const qint64 effect = effects->currentData().toLongLong();
        setSelectedValue(kLTViewWmkPropertyEffect, effect);
        effectDidChange(effect);
    });
    effectColumn->addWidget(effects);
    m_viewEffectOutline = form(QStringLiteral("viewEffectOutline"));
    m_viewEffectOutline->setParent(m_viewEffectTemplate);
    number(m_viewEffectOutline, tr("Outline:"), kLTViewWmkPropertyOutlineThickness, 0, 20, 0.5);
    colour(m_viewEffectOutline, tr("Outline colour:"), kLTViewWmkPropertyOutlineColor);
    effectColumn->addWidget(m_viewEffectOutline);
    auto *help = new QLabel(tr("An effect sets several looks at once: shadow, glow, outline or a framed card.\n"
                               "Choose it first, then adjust the other popovers."),
                            m_viewEffectTemplate);
    help->setObjectName(QStringLiteral("viewEffectHelp"));
    help->setWordWrap(true);
    help->setMaximumWidth(260);
    m_viewEffectHelp = help;
    effectColumn->addWidget(help);

    // Drop shadow.
    m_viewDropShadow = keep(form(QStringLiteral("viewDropShadow")));
    number(m_viewDropShadow, tr("Distance:"), kLTViewWmkPropertyDropshadow, 0, 50, 0.5);
    number(m_viewDropShadow, tr("Blur:"), kLTViewWmkPropertyDropshadowRaduis, 0, 50, 0.5);
    QList<std::pair<QString, QVariant>> directions;
    // Gives eight entries, 0° to 315°, with the angle stored as a double.
    for (int degrees = 0; degrees < 360; degrees += 45)
        directions.append({QStringLiteral("%1°").arg(degrees), double(degrees)});
    choice(m_viewDropShadow, tr("Direction:"), kLTViewWmkPropertyDropshadowDirection, directions);
    colour(m_viewDropShadow, tr("Colour:"), kLTViewWmkPropertyDropshadowColor);

    // Transparency: opacity in percent.
    m_viewTransparency = keep(form(QStringLiteral("viewTransparency")));
    auto *opacity = new QSlider(Qt::Horizontal, m_viewTransparency);
    opacity->setObjectName(kLTViewWmkPropertyOpacity);
    opacity->setProperty(kKeyProperty, kLTViewWmkPropertyOpacity);
    opacity->setProperty(kScaleProperty, 100.0);
    opacity->setRange(0, 100);
    opacity->setMinimumWidth(180);
    // The division undoes the factor of 100 set above; the two must change together. Dragging the
    // slider writes a value at every step.
    connect(opacity, &QSlider::valueChanged, this,
            [this](int value) { setSelectedValue(kLTViewWmkPropertyOpacity, value / 100.0); });
    formOf(m_viewTransparency)->addRow(tr("Opacity:"), opacity);

    // Scale.
    m_viewScale = keep(form(QStringLiteral("viewScale")));
    number(m_viewScale, tr("Scale:"), kLTViewWmkPropertyScale, 0, 100, 1)->setSuffix(QStringLiteral(" %"));
    choice(m_viewScale, tr("Scale by:"), kLTViewWmkPropertyScaleType,
           {{tr("Own size"), qint64(0)}, {tr("Picture width"), qint64(1)}, {tr("Picture height"), qint64(2)}});
}

void EditorToolbarUIController::loadControls(QWidget *view)
{
    const QList<ItemRef> items = m_window->slidesArrayController()->arrangedObjects();
    const IndexSet selection = m_window->slidesArrayController()->selectionIndexes();
    // value() gives null for an index past the end of the list, so an outdated selection ends at
    // the test below, as an empty one does.
    const ItemRef item = selection.isEmpty() ? nullptr : items.value(selection.constFirst());
    if (!item)
        return;
    m_loading = true;
    for (QWidget *control : view->findChildren<QWidget *>()) {
        // Lasts for one pass of the loop. Spin boxes and sliders emit valueChanged for setValue()
        // too, which would otherwise call setSelectedValue().
        const QSignalBlocker quiet(control);
        const QString key = control->property(kKeyProperty).toString();
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(control); spin && !key.isEmpty())
            spin->setValue(item->value(key).toDouble());
        else if (auto *slider = qobject_cast<QSlider *>(control); slider && !key.isEmpty())
            slider->setValue(qRound(item->value(key).toDouble() * control->property(kScaleProperty).toDouble()));
        else if (auto *box = qobject_cast<QComboBox *>(control); box && !key.isEmpty())
            box->setCurrentIndex(std::max(0, indexOfNumber(box, item->value(key))));
        else if (auto *button = qobject_cast<QToolButton *>(control); button && control->property(kColourProperty).isValid()) {
            // The buttons of the location grid have no colour name and do not get here. An item
            // without a stored colour shows white.
            const std::optional<qz::RgbaColor> stored =
                RGBAColorString::read(control->property(kColourProperty).toString(), item->values());
            paintSwatch(button, stored ? stored->toQColor() : QColor(Qt::white));
        }
    }
    // The group is not a widget, so the loop above does not reach it. A place outside 0 to 8 has
    // no button and leaves the grid as it was; setChecked() does not emit idClicked.
    if (auto *places = view->findChild<QButtonGroup *>(QStringLiteral("locationGroup"))) {
        if (QAbstractButton *place = places->button(int(item->value(kLTViewWmkPropertyLocation).toLongLong())))
            place->setChecked(true);
    }
    if (view == m_viewEffectTemplate) {
        QComboBox *effects = m_window->effectsPopUp();
        const QSignalBlocker quiet(effects);
        const qint64 effect = item->value(kLTViewWmkPropertyEffect).toLongLong();
        int index = effects->findData(effect);
        // Effects 7 to 20 that have no entry of their own are shown as the last one: with six
        // entries, an unlisted 12 selects index 5. Another unknown number leaves the pop-up where
        // it was.
        if (index < 0 && effect >= 7 && effect <= 20)
            index = effects->count() - 1;
        if (index >= 0)
            effects->setCurrentIndex(index);
        // The popover takes the size of the part it opens with.
        updateEffectView(effects->currentData().toLongLong());
        // Hidden parts do not count towards the size, so this has to follow updateEffectView().
        m_viewEffectTemplate->adjustSize();
    }
    m_loading = false;
}

} // namespace qz::lighttable
