#pragma once

// The base of every option panel: the panel an editor window (WMK4Editor) shows beside its preview
// for the kinds of item it edits. It holds what every kind shares: the edited document and item,
// the editor it reports to, the watermark list it saves into, the kind it shows and the common
// boxes (name, position, size, opacity, rotation, border and background). It does what a watermark
// as a whole goes through while it is edited: New, Duplicate, the clean-up before storing, saving
// with or without closing the window, export as a watermark file, the effect presets and the
// prompts shown when the editor window closes with unsaved changes.
//
// The per-kind panels derive from it and replace the virtual operations they need. Their
// saveSettings calls the base first (which marks the panel edited), writes their controls into the
// item and then tells the editor (WMK4Editor::WMK4UpdateSelectedObject), which writes the item
// back, marks the window modified and redraws the preview.
//
// The common controls stand in for bindings: each writes its own key of the item when the user
// changes it and then calls saveSettings with itself as sender; all of them are refreshed when the
// item changes. Controls carry their tag as the "tag" property (ViewTag.h): the unit labels -72 and
// -73 and the repeat box 9 inside locationBox, the kind pop-up's entries carry their kind as data.
//
// There are two edited marks: the panel's own (documentEdited) and the editor window's
// (isWindowModified). The close prompts read the window's mark. The panel watches the editor
// window's close events (windowShouldClose) and, for a window hidden without a close event, asks
// late (windowWillClose).
//
// Saves go through WatermarkListController::storeWatermark, which stores a copy of the cleaned
// document under its "ID": later edits reach the list only through the next save. Main thread only.

#include "app/editors/EditorOptionPanel.h"
#include "app/editors/WMK4Editor.h"
#include "engine/settings/ObservableItem.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;

namespace qz {
class WatermarkListController;
}

namespace qz::editors {

class ovkBasesWatermarkViewCtrl : public QWidget, public EditorOptionPanel
{
    Q_OBJECT

public:
    // Tags of the controls other code looks up.
    enum ControlTag : qint64 {
        TagUnitsLabelX = -72,
        TagUnitsLabelY = -73,
        TagRepeatControl = 9,
    };

    explicit ovkBasesWatermarkViewCtrl(QWidget *parent = nullptr);
    ~ovkBasesWatermarkViewCtrl() override;

    // ---- EditorOptionPanel ------------------------------------------------------------------------------
    QWidget *panelView() override { return this; }
    // Also starts watching the editor window's close events.
    void setWmk4Delegate(WMK4Editor *editor) override;
    // Also shows the kind in the kind pop-up.
    void setCurrentType(qint64 type) override;
    void setSelectedWMKObject(ObservableItem *item) override;
    ObservableItem *selectedWMKObject() const override { return m_selectedWMKObject.data(); }
    void setCurrentWMK4(EditedWatermark *watermark) override;
    // The base only logs; every panel replaces it.
    void changeToType(qint64 type) override;
    QWidget *textOfWMK() const override { return nullptr; }
    void changeFont(const QFont &) override {}
    // Runs the clean-up and, when the cleaned document has a "Name", makes it the window title.
    void updateWMKName() override;
    // Cleans the document up and stores it into the list by its "ID"; clears both edited marks.
    void saveWatermarkNoClose() override;
    bool lastSaveStored() const override { return m_lastSaveStored; }
    // The window ends text editing (the focused control commits what it holds) and a changed name
    // becomes the watermark's.
    void commitEditing() override;

    // ---- Fields -------------------------------------------------------------------------------------------
    bool documentEdited() const { return m_documentEdited; }
    void setDocumentEdited(bool edited) { m_documentEdited = edited; }
    // The list the panel saves into; null: the application's (ApplicationObjects).
    void setWmkList(WatermarkListController *list) { m_wmkList = list; }
    WatermarkListController *wmkList() const;
    WMK4Editor *wmk4Delegate() const { return m_wmk4Delegate; }
    EditedWatermark *currentWMK4() const { return m_currentWMK4; }
    qint64 currentType() const { return m_currentType; }
    QRectF locationRect() const { return m_locationRect; }
    void setLocationRect(const QRectF &rect) { m_locationRect = rect; }

    QComboBox *textWMKType() const { return m_textWMKType; }
    QLineEdit *wMKName() const { return m_wMKName; }
    QGroupBox *borderAndFrame() const { return m_borderAndFrame; }
    QAbstractButton *borderButton() const { return m_borderButton; }
    QGroupBox *locationBox() const { return m_locationBox; }
    QGroupBox *scaleOptions() const { return m_scaleOptions; }
    QGroupBox *opacityOptions() const { return m_opacityOptions; }
    QWidget *rotationOptions() const { return m_rotationOptions; }
    QWidget *detachedWindow() const { return m_detachedWindow; }
    // The effect menu button; its actions carry the preset tags.
    QToolButton *effectButton() const { return m_effectButton; }
    // The box the per-kind panels put their own controls into (between the name and the common boxes).
    QWidget *kindArea() const { return m_kindArea; }

    // ---- Operations ---------------------------------------------------------------------------------------
    // Close prompt for an ordinary close: answers whether the window may close.
    bool windowShouldClose(QWidget *window) override;
    bool windowShouldReplaceDocument(QWidget *window) override;
    // Late prompt for a window already closing without having asked.
    virtual void windowWillClose(QWidget *window);
    // Hides (true) or shows the kind pop-up's entries of the text kinds 1, 2, 12, 9 and 8.
    virtual void hideTextTypes(bool hide);
    // The base only logs.
    virtual void hideGraphicTypes(bool hide);
    // Shows the border and background box in a floating tool window, made once at the sender.
    void borderAndBackgroundDetails(QWidget *sender);
    // A new one-item document of the panel's kind with a new "ID" (the editor's document stays).
    virtual void newWatermark(QObject *sender = nullptr);
    // A document of its own with a new "ID" and the name "<name> Copy", holding the edited item.
    void duplicateWatermark();
    // The effect preset of the sender's tag, then saveSettings.
    void applyEffect(QObject *sender);
    // Cleans the panel's document up for storing (header, then the item of the kind) and answers it.
    virtual QVariantMap cleanedupWMKDictionary();
    // Save: an empty name asks first; else the window is asked to close (which offers to save).
    virtual void saveWatermark();
    // Writes the cleaned document as an XML property list to a file the user chooses.
    void exportWatermark();
    bool isGraphicWatermark() const;
    bool isTextWatermark() const;
    // The unit labels of locationBox, and the repeat box shown for the kinds that tile.
    virtual void updateUnitsUI();
    // Action of the kind pop-up.
    void textWMKTypeChanged(QObject *sender = nullptr);
    virtual void setupStrokeMenu() {}
    virtual void strokeSizeChanged(QObject *) {}
    void locationChanged(QObject *sender = nullptr);
    // The base sets the panel's edited mark.
    virtual void saveSettings(QObject *sender = nullptr);

protected:
    // Chooses the file an export goes to: calls the completion with the path, or with a null path
    // when the user cancelled. The base shows a window-modal save dialog.
    virtual void chooseExportPath(const QString &suggestedName, std::function<void(const QString &path)> completion);

    // The kinds the pop-up offers, in order: (kind, title).
    void setKindEntries(const QList<QPair<qint64, QString>> &entries);
    // The name field's window ends text editing (the focused editor commits its text).
    void endEditing();
    // The name field's text, when it differs from the document's "Name", marks both edited marks;
    // then updateWMKName.
    void commitName();
    // The window title without the modified placeholder.
    QString windowTitleName() const;
    void setWindowTitleName(const QString &name);
    // The editor window's edited mark.
    bool windowEdited() const;
    void setWindowEdited(bool edited);
    // The header steps every kind's clean-up performs first; answers the document they gave.
    QVariantMap cleanUpHeader();
    // Refreshes the common controls from the item.
    virtual void refreshCommonControls();
    // Writes one value of the item (invalid: removes it) and calls saveSettings with the sender.
    void writeItemValue(const QString &key, const QVariant &value, QObject *sender);
    // Asks for a colour (with opacity), starting from the item's colour of that name, stores it as
    // the name's colour string and calls saveSettings with the sender.
    void pickColor(const QString &colorName, QObject *sender);

    // The close prompt "Save watermark: '%1'?" (Save & Close, Don't Save, Continue Editing) with
    // its answers carried out; answers whether the window may close. When another watermark is to
    // take the window's place, the window stays open and the first button is "Save".
    bool askSaveAndClose(QWidget *closing, const QString &title, const QString &informative = QString());
    // The Don't Save (1) and Cancel (other) answers of the late "Closing, save Watermark" prompt.
    static void answerLateCloseWithoutSaving(QWidget *closing, const QString &title, int answer);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QGroupBox *buildLocationBox();
    QGroupBox *buildScaleBox();
    QGroupBox *buildOpacityBox();
    QWidget *buildRotationBox();
    QGroupBox *buildBorderBox();
    QToolButton *buildEffectButton();
    void writeExport(const QByteArray &data, const QString &path);

    bool m_documentEdited = false;
    QPointer<ObservableItem> m_selectedWMKObject;
    WatermarkListController *m_wmkList = nullptr;
    QPointer<WMK4Editor> m_wmk4Delegate;
    EditedWatermark *m_currentWMK4 = nullptr;
    qint64 m_currentType = -1;
    QRectF m_locationRect;

    QComboBox *m_textWMKType = nullptr;
    QLineEdit *m_wMKName = nullptr;
    // The last save reached the preference file.
    bool m_lastSaveStored = true;
    QGroupBox *m_borderAndFrame = nullptr;
    QAbstractButton *m_borderButton = nullptr;
    QGroupBox *m_locationBox = nullptr;
    QGroupBox *m_scaleOptions = nullptr;
    QGroupBox *m_opacityOptions = nullptr;
    QWidget *m_rotationOptions = nullptr;
    QWidget *m_detachedWindow = nullptr;
    QToolButton *m_effectButton = nullptr;
    QWidget *m_kindArea = nullptr;

    // The common controls.
    QComboBox *m_location = nullptr;
    QComboBox *m_locationUnits = nullptr;
    QSpinBox *m_offsetX = nullptr;
    QSpinBox *m_offsetY = nullptr;
    QCheckBox *m_repeat = nullptr;
    QComboBox *m_scaleType = nullptr;
    QSpinBox *m_scale = nullptr;
    QDoubleSpinBox *m_opacity = nullptr;
    QSpinBox *m_rotation = nullptr;
    QDoubleSpinBox *m_frameThickness = nullptr;
    QDoubleSpinBox *m_cornerRadius = nullptr;
    QDoubleSpinBox *m_padding = nullptr;

    // The watched editor window; whether its last close went through windowShouldClose.
    QPointer<QWidget> m_watchedWindow;
    bool m_closeAsked = false;
    bool m_refreshing = false;
    // The close question is asked for another watermark to take the window's place.
    bool m_replacingDocument = false;
};

} // namespace qz::editors
