#pragma once

// What the option panels of the picture kinds share (graphic, vector clip art, border): the
// preparation of the item on a new kind, saving with or without a default scale, the picture sheet
// and the recording of a picture file in the item, and the clean-up's last steps. Each panel adds
// its own controls and rules. Main thread only.

#include "app/editors/ArtPanelSteps.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"

#include <QImage>

#include <functional>
#include <optional>

namespace qz::editors {

class ArtOptionPanel : public ovkBasesWatermarkViewCtrl
{
    Q_OBJECT

public:
    // The base's, then the default scale (for the panels that have one), then the editor hears of
    // the change.
    void saveSettings(QObject *sender = nullptr) override;
    // Opens the picture sheet (its name field preset to the document's "Name"); the chosen file
    // goes to loadCurrentGraphic.
    virtual void selectGraphicFile();
    // Reads the picture and records it in the item as a graphic: "graphicsPath" (with "~"), its size
    // in points, kind 3; the window is marked edited and the preview redrawn. A file that is not a
    // readable picture leaves the item as it was, logs "Failed to load image <path>" and answers
    // false.
    virtual bool loadCurrentGraphic(const QString &path);

protected:
    enum class DefaultScale { None, FiveOrTwentyFive };
    ArtOptionPanel(DefaultScale defaultScale, QWidget *parent);

    // A new kind: the panel and the item take it and the item gets its missing colours. False
    // (nothing done) when the kind is the panel's already.
    bool takeKind(qint64 type);
    // The header steps, then the item with its kind and without the keys, at index 0.
    QVariantMap cleanedDocument(const QStringList &removedKeys);
    void redrawPreview();
    // The unit label (tag -72) in the box reads "pixels" or "%" by the item's "locationUnits".
    void showPositionUnit(QWidget *box);

    // Shows the picture sheet (ArtPanelSteps::chooseImageFile) in the folder of the item's picture,
    // else in the Pictures folder; tests answer it themselves.
    virtual void chooseGraphicFile(const QString &name, std::function<void(const QString &path)> completion);
    // Shows a picture loadCurrentGraphic read (a null image and path: it could not read one).
    virtual void graphicFileShown(const QString &path, const QImage &image) = 0;

private:
    DefaultScale m_defaultScale;
};

} // namespace qz::editors
