#pragma once

// The option panel of the text editor window: one panel for the four text kinds, 1 text, 2 arc
// text, 12 banner text and 8 hidden text (not drawn, hidden in JPEG outputs). Its kind pop-up
// switches the edited item between them; each switch fills in the values the new kind needs,
// converts the font size where the kinds measure it differently (TextItemValues) and shows the
// kind's boxes. It offers the font family menu and the shared font panel, the insertion of special
// characters and text tags at the caret, a shadow direction menu whose entries show the item's own
// style, and save and close prompts that refuse to store a text watermark without text.
//
// The panel keeps an arc-text drawer, which computes the automatic radius of arc text, and a
// banner drawer; each loads the item when its kind is chosen.
//
// Its text view is multi-line (line feeds belong to watermark texts). Typing is written into the
// item after a short pause and when the view loses the focus; insertions are written at once.
// Controls carry their tags as the "tag" property: the shadow direction button -80 and the shadow
// colour well -85 in the text box, the unit labels -72 in the text box and in the banner box.
// Main thread only.

#include "app/editors/TextItemValues.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"

#include <QRectF>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace qz {
class arcTextDraw;
class barTextDraw;
}

namespace qz::editors {

class ovkTextWatermarkViewCtrl : public ovkBasesWatermarkViewCtrl
{
    Q_OBJECT

public:
    enum TextControlTag : qint64 {
        TagUnitLabel = -72,
        TagShadowDirection = -80,
        TagShadowColor = -85,
    };

    explicit ovkTextWatermarkViewCtrl(QWidget *parent = nullptr);
    ~ovkTextWatermarkViewCtrl() override;

    // ---- Wake-up and fonts (ovkTextWatermarkViewCtrl.cpp, ...Editing.cpp) ---------------------------
    // Selects the kind entry 0 when there is one and runs the kind pop-up's action, makes the
    // drawers and fills the font menu with the installed families.
    void awakeFromNib();
    // Logs the main window's current image path; nothing else.
    void suggestColor();
    // The shared font panel reports a font: the change is applied to the item's font.
    void changeFont(const QFont &font) override;
    // A family of the font menu becomes the item's font name.
    void setFontName(const QString &family);

    // ---- Inserting (...Editing.cpp) ----------------------------------------------------------------------
    void InsertChar(QAction *item);
    void InsertTag(QAction *item);

    // ---- Kinds, controls and saving (...Kinds.cpp) -------------------------------------------------------
    void hideTextTypes(bool hide) override;
    void changeToType(qint64 type) override;
    void updateUnitsUI() override;
    void saveSettings(QObject *sender = nullptr) override;
    QVariantMap cleanedupWMKDictionary() override;
    void newWatermark(QObject *sender = nullptr) override;
    // Rebuilds the icons of the shadow direction menu from the item's style.
    void setupDropshadowMenu();
    void dropShadowBlurChanged(QAction *item);
    void dropShadowChanged(QAction *item);
    // An effect menu entry (its preset is applied first), or none: shows the shadow controls the
    // item's effect uses.
    void EffetChanged(QAction *item);

    // ---- Save and close prompts (...Prompts.cpp) --------------------------------------------------------
    void saveWatermark() override;
    bool windowShouldClose(QWidget *window) override;
    void windowWillClose(QWidget *window) override;
    // Typing not yet written goes into the item as well.
    void commitEditing() override
    {
        endTextEditing();
        ovkBasesWatermarkViewCtrl::commitEditing();
    }

    // Where the position box goes for the kind, in the panel's (y-down) coordinates: for banners
    // its current frame moved so that its top edge is the top edge of the rotation view (which
    // banners hide), for the other kinds the frame recorded at the first change of kind.
    static QRectF locationFrameForKind(qint64 kind, const QRectF &recorded, const QRectF &current,
                                       const QRectF &rotationFrame);

    // ---- Fields ---------------------------------------------------------------------------------------------
    QWidget *textOfWMK() const override;
    QPlainTextEdit *textView() const { return m_textOfWMK; }
    arcTextDraw *arcText() const { return m_arcText.get(); }
    barTextDraw *barText() const { return m_barText.get(); }
    QGroupBox *textBoxArea() const { return m_textBoxArea; }
    QGroupBox *ArcOptions() const { return m_arcOptions; }
    QGroupBox *barOptions() const { return m_barOptions; }
    QGroupBox *hiddenOptions() const { return m_hiddenOptions; }
    QGroupBox *textOptions() const { return m_textOptions; }
    QComboBox *fontPopUp() const { return m_fontPopUp; }
    QPushButton *textColor() const { return m_textColor; }
    QPushButton *bgColor() const { return m_bgColor; }
    QMenu *tagMenu() const { return m_tagMenu; }
    QMenu *characterMenu() const { return m_characterMenu; }
    QMenu *shadowRadiusMenu() const { return m_shadowRadiusMenu; }

protected:
    // Whether the Option key (Alt) is held while an insert menu's action runs.
    virtual bool optionKeyHeld() const;
    void refreshCommonControls() override;

private:
    void buildTextControls();
    QGroupBox *buildTextBox();
    QGroupBox *buildTextOptions();
    QGroupBox *buildArcOptions();
    QGroupBox *buildBannerOptions();
    QGroupBox *buildHiddenOptions();
    QPushButton *colorWell(const QString &title, const QString &colorName);
    void routeEffectMenu();
    void refreshTextControls();
    void refreshColorWell(QPushButton *well);
    void pickTextColor(QPushButton *well);
    QWidget *boxWidget(TextPanelBox box) const;
    void placeLocationBox(qint64 kind);
    // The text view's text written into the item, as a binding would (no save, no redraw).
    void commitText();
    // The end of a typing pause: the text view's text, when it differs from the item's, is
    // committed and saved (typing that left the text as it was, an input method's unfinished
    // composition among it, changes nothing).
    void commitTypedText();
    // Inserts at the caret when the text view has the focus, else at its end; then the write-back
    // and the focus and caret back after the insertion.
    void insertText(const QString &text);
    void selectFontInMenu();
    void writeControlValue(const QString &key, const QVariant &value, QObject *sender);
    // The window ends editing and typing not yet written goes into the item.
    void endTextEditing();
    // The item's text (empty when it has none).
    QString watermarkText() const;
    // "Don't Save" of the save prompts: both edited marks cleared and the window asked to close.
    void discardChanges();

    std::unique_ptr<arcTextDraw> m_arcText;
    std::unique_ptr<barTextDraw> m_barText;
    QPlainTextEdit *m_textOfWMK = nullptr;
    QGroupBox *m_textBoxArea = nullptr;
    QPushButton *m_bgColor = nullptr;
    QPushButton *m_textColor = nullptr;
    QPushButton *m_outlineColor = nullptr;
    QPushButton *m_shadowColor = nullptr;
    QComboBox *m_fontPopUp = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QComboBox *m_alignment = nullptr;
    QCheckBox *m_shadowOn = nullptr;
    QToolButton *m_shadowDirection = nullptr;
    QMenu *m_shadowRadiusMenu = nullptr;
    QGroupBox *m_arcOptions = nullptr;
    QCheckBox *m_arcSizeToFit = nullptr;
    QCheckBox *m_arcOutward = nullptr;
    QDoubleSpinBox *m_arcRadius = nullptr;
    QDoubleSpinBox *m_arcAngle = nullptr;
    QDoubleSpinBox *m_arcSpacing = nullptr;
    QGroupBox *m_barOptions = nullptr;
    QDoubleSpinBox *m_barPadding = nullptr;
    QCheckBox *m_barVertical = nullptr;
    QGroupBox *m_hiddenOptions = nullptr;
    QGroupBox *m_textOptions = nullptr;
    QMenu *m_tagMenu = nullptr;
    QMenu *m_characterMenu = nullptr;
    QTimer *m_typingPause = nullptr;
    bool m_refreshingText = false;
    // Set while the late prompt saves: the window is closing already.
    bool m_windowClosing = false;
};

} // namespace qz::editors
