#pragma once

// The option panel of the crossing-lines editor window (kind 13, "X Lines"): a pattern of X-shaped
// and plus-shaped lines over the image. The panel edits which lines are drawn, their width, the
// three spacings (sliders tagged 1, 2 and 3, with unit labels -72, -73 and -74), the two colours and
// the units of the spacings: pixels when "locationUnits" is non-zero, else relative to the image
// size. Every kind change makes the kind 13 and fills in what the item lacks, by its units.
//
// ovkCropWatermarkViewCtrl is the same panel for the crop editor window; it differs only in the
// line width it fills in (the text "4.0" instead of the number). Main thread only.

#include "app/editors/ovkBasesWatermarkViewCtrl.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QSlider;

namespace qz::editors {

class ovkXLineWatermarkViewCtrl : public ovkBasesWatermarkViewCtrl
{
    Q_OBJECT

public:
    enum XLineControlTag : qint64 {
        TagHSpaceSlider = 1,
        TagVSpaceSlider = 2,
        TagBSpaceSlider = 3,
        TagHSpaceUnits = -72,
        TagVSpaceUnits = -73,
        TagBSpaceUnits = -74,
    };

    explicit ovkXLineWatermarkViewCtrl(QWidget *parent = nullptr);
    ~ovkXLineWatermarkViewCtrl() override;

    // changeToType with the current kind, then saveSettings with the panel.
    void viewDidLoad();
    QVariantMap cleanedupWMKDictionary() override;
    // Slider ranges and unit labels by the item's units; replaces the base's (the position box
    // does not apply to this kind).
    void updateUnitsUI() override;
    // The kind asked for is ignored: the kind becomes 13 and the item's missing values are filled.
    void changeToType(qint64 type) override;
    // Marks the panel edited and tells the editor.
    void saveSettings(QObject *sender = nullptr) override;

    QGroupBox *XLineBox() const { return m_xLineBox; }

protected:
    // The value a missing "lineWidth" gets.
    virtual QVariant lineWidthDefault() const;
    void refreshCommonControls() override;

private:
    void buildXLineControls();
    void writeLineValue(const QString &key, const QVariant &value, QObject *sender);

    QGroupBox *m_xLineBox = nullptr;
    QCheckBox *m_xLines = nullptr;
    QCheckBox *m_plusLines = nullptr;
    QDoubleSpinBox *m_lineWidth = nullptr;
    QComboBox *m_units = nullptr;
    QHash<QString, QSlider *> m_spacings;
    bool m_refreshingLines = false;
};

class ovkCropWatermarkViewCtrl : public ovkXLineWatermarkViewCtrl
{
    Q_OBJECT

public:
    explicit ovkCropWatermarkViewCtrl(QWidget *parent = nullptr);

protected:
    // The text "4.0" (readers take its numeric value).
    QVariant lineWidthDefault() const override;
};

} // namespace qz::editors
