#pragma once

// The option panel of the QR-code editor window (kind 6): the text to encode, the error-correction
// level, a live preview of the symbol and the units of the offsets. The symbol comes from the QR
// generator (libqrencode, platform/filters/QRCodeGenerator.h): the text's UTF-8 bytes at the
// level's letter of "LMQH", one pixel a module with the quiet zone, scaled by 2 without smoothing
// and opaque. UpdateQRCodeSettings embeds it as PNG into the document's "imbedded" under "QRCODE",
// from where the renderer draws the item as a graphic with white knocked out.
//
// The text field edits "string_UTF8TEXT" (written when editing ends, as a binding would); while it
// is typed in, the preview follows each change without touching the embedded picture. Ending the
// text's editing, choosing a level and the Update button embed the code again. A failed embedding
// leaves the last good picture in the document and still saves the settings.
// Main thread only.

#include "app/editors/QRCodePanelUpdate.h"
#include "app/editors/ovkBasesWatermarkViewCtrl.h"

#include <QImage>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace qz::editors {

class ovkQRCodeWatermarkViewCtrl : public ovkBasesWatermarkViewCtrl, public QRCodePanelUpdate
{
    Q_OBJECT

public:
    enum QRControlTag : qint64 { TagUnitsLabel = -72 };

    explicit ovkQRCodeWatermarkViewCtrl(QWidget *parent = nullptr);
    ~ovkQRCodeWatermarkViewCtrl() override;

    // The panel watches its text field.
    void awakeFromNib();
    // changeToType 6, then saveSettings with the panel.
    void viewDidLoad();

    void changeToType(qint64 type) override;
    void updateUnitsUI() override;
    void saveSettings(QObject *sender = nullptr) override;
    QVariantMap cleanedupWMKDictionary() override;

    // The symbol of the text at the level letter, scaled by 2 and opaque; none (logged, with a
    // beep) when the text gives no bytes or the generator refuses it.
    std::optional<QImage> createQRCodeImage(const QString &text, QChar correctionMode);
    // Sets "knockOutWhite" and "QRCodeMode" from "QRCodeError"; answers the letter.
    QChar updateErrorSetting();
    // Live preview of the text being typed.
    void controlTextDidChange(const QString &text);
    // Renders the item's text, embeds the PNG in the document, then saves the settings. Nothing
    // at all for an item without a text.
    void UpdateQRCodeSettings(QObject *sender);
    // The QR editor's last set-up step: the same, sent by the editor.
    void UpdateQRCodeSettings(WMK4Editor *sender) override;

    // The letter of "LMQH" at the index; an index outside 0 to 3 reads as L (logged).
    static QChar levelLetter(qint64 index);

    QGroupBox *QRDetailsFrame() const { return m_qrDetailsFrame; }
    QLabel *qrImage() const { return m_qrImage; }
    QLineEdit *qrText() const { return m_qrText; }
    QComboBox *levelPopUp() const { return m_level; }
    // The picture last shown in qrImage (null before the first).
    QImage shownSymbol() const { return m_shownSymbol; }

protected:
    void refreshCommonControls() override;

private:
    void buildQRControls();
    void showSymbol(const QImage &symbol);
    // The bytes of the symbol as one PNG image; none (logged) when it cannot be encoded.
    std::optional<QByteArray> pngData(const QImage &symbol);

    QGroupBox *m_qrDetailsFrame = nullptr;
    QLabel *m_qrImage = nullptr;
    QLineEdit *m_qrText = nullptr;
    QComboBox *m_level = nullptr;
    QImage m_shownSymbol;
    bool m_refreshingQR = false;
};

} // namespace qz::editors
