#pragma once

// The option panel of the graphic editor window, for items that show a picture file: kind 3
// (graphic) and kind 7 (signature). The item links the file: "graphicsPath" (the path with the
// home folder written "~"), "graphicsWidth" and "graphicsHeight" (the picture's size in points).
// Choosing a picture always makes the item a graphic (kind 3), also when a signature was edited.
//
// The panel adds to the base: the picture box (selectOptions: the caption with tag 1 and the
// button that opens the picture sheet), the picture box's options (vectorOptions: the well, tag
// -2, whose tool tip names the file; the white knock-out switch; the unit label, tag -72), the
// preparation of the item on a change of kind, a default scale and the clean-up before saving.
// Main thread only.

#include "app/editors/ArtOptionPanel.h"

class QCheckBox;
class QGroupBox;

namespace qz::editors {

class ArtWell;

class ovkGraphicWatermarkViewCtrl : public ArtOptionPanel
{
    Q_OBJECT

public:
    enum GraphicControlTag : qint64 {
        TagSelectLabel = 1,
        TagPathControl = -2,
        TagUnitLabel = -72,
    };

    explicit ovkGraphicWatermarkViewCtrl(QWidget *parent = nullptr);
    ~ovkGraphicWatermarkViewCtrl() override;

    // The panel's set-up once its controls exist: kind 3, then saveSettings.
    void viewDidLoad();

    // With a document: on a new kind the item gets the kind and its missing colours; a picture
    // kind (3, 4, 6, 7) loses its shadow and text and shows the editor's art browser, and its
    // picture is loaded again from "graphicsPath" (which makes the item kind 3) or the well is
    // cleared. The unit labels follow in every case.
    void changeToType(qint64 type) override;
    void updateUnitsUI() override;
    // selectGraphicFile and loadCurrentGraphic are ArtOptionPanel's: the well shows the picture,
    // its tool tip the path; a file that cannot be read empties the well.
    // The knock-out switch's action: saveSettings, then, when the renderer's picture of the item
    // cannot have its white knocked out (it has alpha or is a mask), a log line and a beep.
    void checkForAlphaKnockout(QObject *sender = nullptr);
    // The header steps, then the item of a picture kind without text, tag and arc keys.
    QVariantMap cleanedupWMKDictionary() override;

    ArtWell *vectorImage() const { return m_vectorImage; }
    QGroupBox *vectorOptions() const { return m_vectorOptions; }
    QGroupBox *selectOptions() const { return m_selectOptions; }
    QCheckBox *knockOutSwitch() const { return m_knockOut; }

protected:
    void graphicFileShown(const QString &path, const QImage &image) override;
    void refreshCommonControls() override;

private:
    void buildGraphicControls();

    ArtWell *m_vectorImage = nullptr;
    QGroupBox *m_vectorOptions = nullptr;
    QGroupBox *m_selectOptions = nullptr;
    QCheckBox *m_knockOut = nullptr;
};

} // namespace qz::editors
