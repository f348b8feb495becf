#pragma once

// The light table's ISBN popover: an ISBN of 9, 10, 12, 13, 16 or 17 characters among "0123456789-"
// becomes a barcode picture; the button tagged 1 also writes it into the support folder and inserts
// it at the bottom right of the edited watermark, the other only previews it. Any other text gives
// the format alert. The panel ends editing in every window that closes.

#include "app/barcodes/bcBaseViewController.h"

class QPushButton;

namespace qz::barcodes {

class bcISBNViewController : public bcBaseViewController
{
    Q_OBJECT

public:
    explicit bcISBNViewController(QObject *parent = nullptr);
    ~bcISBNViewController() override;

    // The previewing button (tag 0) and the inserting one (tag 1).
    QPushButton *preview() const { return m_preview; }
    QPushButton *save() const { return m_save; }

    // Whether a trimmed text is an ISBN this panel encodes.
    static bool hasValidCharacters(const QString &text);
    static bool hasValidLength(const QString &text);

public slots:
    void selectedISBNCode(QWidget *sender);
    void paramchangedChanged(QObject *sender);
    void GenerateISBN(QObject *sender);
    void showManualISBN(QObject *sender);

private:
    void buildView();

    QPushButton *m_preview = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace qz::barcodes
