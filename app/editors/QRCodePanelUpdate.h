#pragma once

// What the QR-code editor asks of its option panel as the last step of a set-up: render the code
// of the item's text and embed it again, so that the preview shows the code at once. The QR-code
// panel implements it; another panel standing in for it is not asked.

namespace qz::editors {

class WMK4Editor;

class QRCodePanelUpdate
{
public:
    virtual ~QRCodePanelUpdate() = default;
    virtual void UpdateQRCodeSettings(WMK4Editor *sender) = 0;
};

} // namespace qz::editors
