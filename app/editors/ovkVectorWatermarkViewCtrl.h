#pragma once

// The option panel of the vector editor window, for vector clip-art items (kind 4). The item
// carries its art: the bytes of a ".bsvg" file under "embedded-vector-art", with the size of the
// picture it was chosen with under "graphicsWidth" and "graphicsHeight" (96 x 96 from the clip-art
// browser, the art's own size through selectGraphicFile). Embedding removes an older document's
// document-level art.
//
// The panel adds to the base: the art box (vectorOptions: the caption with tag 2, the well that
// shows the art, the unit label with tag -72 and a button that embeds the browser's last choice at
// its own size), the preparation of the item on a change of kind, a default scale and the
// clean-up before saving. Its clip-art browser (WMK4clipart) hands it the art the user chooses.
// Main thread only.

#include "app/editors/WMK4clipart.h"
#include "app/editors/ArtOptionPanel.h"

#include <QImage>
#include <QPointer>

class QGroupBox;

namespace qz::editors {

class ArtWell;

class ovkVectorWatermarkViewCtrl : public ArtOptionPanel
{
    Q_OBJECT

public:
    enum VectorControlTag : qint64 {
        TagSelectLabel = 2,
        TagUnitLabel = -72,
    };

    explicit ovkVectorWatermarkViewCtrl(QWidget *parent = nullptr);
    ~ovkVectorWatermarkViewCtrl() override;

    // The panel's set-up once its controls exist: kind 4, then saveSettings.
    void viewDidLoad();

    // A new document empties the well (changeToType fills it from the item's art) and has the
    // browser draw its pictures again, as a change of the item's colours does.
    void setCurrentWMK4(EditedWatermark *watermark) override;
    void setSelectedWMKObject(ObservableItem *item) override;
    // With a document: on a new kind the item gets the kind and its missing colours; a picture
    // kind (3, 4, 6, 7) loses its shadow and text and shows the editor's art browser, and an empty
    // well shows the item's art (or stays empty without art). The unit label follows in every case.
    void changeToType(qint64 type) override;
    void updateUnitsUI() override;
    // For kind 4: embeds the browser's last selected piece at its own size.
    void selectGraphicFile() override;
    // Embeds a ".bsvg" file with the picture it was chosen by (null: none, size 0): the item's art
    // and size, kind 4, the well, the preview. Any other path, or a file that cannot be read
    // (logged), changes nothing.
    void imbedBSVG(const QString &path, const QImage &image);
    // The header steps, then the item without text, arc and tag keys and without the key of the
    // other way of holding a picture ("graphicsPath" for kind 4, else "embedded-vector-art").
    QVariantMap cleanedupWMKDictionary() override;

    // The clip-art browser that serves this panel (set when the browser is given the panel).
    WMK4clipart *clipart() const { return m_clipart; }
    void setClipart(WMK4clipart *clipart) { m_clipart = clipart; }

    ArtWell *vectorImage() const { return m_vectorImage; }
    QGroupBox *vectorOptions() const { return m_vectorOptions; }

protected:
    // The vector panel shows art, not picture files: nothing.
    void graphicFileShown(const QString &, const QImage &) override {}

private:
    void buildVectorControls();
    // The item's art in its colours into an empty well.
    void fillEmptyWell();

    QPointer<WMK4clipart> m_clipart;
    QMetaObject::Connection m_itemColours;
    ArtWell *m_vectorImage = nullptr;
    QGroupBox *m_vectorOptions = nullptr;
};

} // namespace qz::editors
