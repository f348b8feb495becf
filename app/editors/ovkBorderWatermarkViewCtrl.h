#pragma once

// The option panel of the border editor window, for border items (kind 5), which frame the whole
// image. It applies a choice in the border-art browser (WMK4Border) to the edited item:
//   - a vector border set: "borderTypeInd" 3, "lineWidth" 1, "borderDetails" (the set's entry) and
//     "basePath" (its folder); the document's "imbedded" goes;
//   - the solid-frame entry (a file whose name begins with "• solid"): "borderTypeInd" 0 and
//     "acentWidth" from "lineWidth"; the document's "imbedded" goes;
//   - a PNG file: a bitmap frame, "borderTypeInd" 1 with the file's bytes in "borderGraphic" and in
//     the document's "imbedded" as the pair "BitMapFrame" and the bytes;
//   - any other file: its bytes in "embedded-vector-art".
// A file choice also removes "borderDetails", sets "textboxPadding" 0, removes an older
// document's document-level art and records the picture's size ("graphicsWidth", "graphicsHeight",
// removed again at saving). Only an existing plain file is a file choice: a folder or a missing
// entry changes nothing. Every choice marks the window edited and redraws the preview.
//
// The panel's box (vectorOptions) holds the caption (tag 2) and the chosen entry (tag -2, whose
// tool tip is the chosen file's path). Main thread only.

#include "app/editors/ArtOptionPanel.h"

#include <QVariantMap>

class QGroupBox;

namespace qz::editors {

class ovkBorderWatermarkViewCtrl : public ArtOptionPanel
{
    Q_OBJECT

public:
    enum BorderControlTag : qint64 {
        TagSelectLabel = 2,
        TagPathControl = -2,
    };

    explicit ovkBorderWatermarkViewCtrl(QWidget *parent = nullptr);
    ~ovkBorderWatermarkViewCtrl() override;

    // The panel's set-up once its controls exist: kind 5, then saveSettings.
    void viewDidLoad();

    // With a document: on a new kind the item gets the kind and its missing colours; kind 5 loses
    // its text and shows the editor's art browser. The unit labels follow in every case.
    void changeToType(qint64 type) override;
    void updateUnitsUI() override;
    // The header steps, then the item: its kind, "borderGraphic" only for a bitmap frame, no
    // "graphicsPath", "graphicsWidth" or "graphicsHeight".
    QVariantMap cleanedupWMKDictionary() override;

    // Makes the item the vector border set of the folder.
    void imbedBSVGBorder(const QString &folder, const QVariantMap &set);
    // Makes the item a solid, bitmap or embedded-file border from the file, with the browser's
    // picture of it (null: none).
    void imbedBSVG(const QString &path, const QImage &image);

    // ArtOptionPanel's selectGraphicFile and loadCurrentGraphic record an image file chosen with
    // the picture sheet as a graphic, kind 3 (no control of this panel offers it); the clean-up
    // removes its keys again.

    QGroupBox *vectorOptions() const { return m_vectorOptions; }

protected:
    // The chosen file's name in the box, its path as the tool tip.
    void graphicFileShown(const QString &path, const QImage &image) override;

private:
    void buildBorderControls();
    // The chosen entry's name in the box, its path as the tool tip.
    void showChosen(const QString &name, const QString &path);

    QGroupBox *m_vectorOptions = nullptr;
};

} // namespace qz::editors
