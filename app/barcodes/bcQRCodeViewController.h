#pragma once

// The light table's QR-code popover: the text to encode, the error-correction level, the smallest
// offered symbol version that holds the text with its size and capacity, a file name made from the
// text's kind, the made picture, and insertion at the bottom left of the edited watermark.

#include "app/barcodes/bcBaseViewController.h"

class QComboBox;
class QPushButton;

namespace qz::editors {
class QRCodeModel;
}

namespace qz::barcodes {

class bcQRCodeViewController : public bcBaseViewController
{
    Q_OBJECT

public:
    explicit bcQRCodeViewController(QObject *parent = nullptr);
    ~bcQRCodeViewController() override;

    editors::QRCodeModel *qrModel() const { return m_qrModel; }
    QLabel *qrDetails() const { return m_qrDetails; }
    QComboBox *fileList() const { return m_fileList; }
    QComboBox *levelChoice() const { return m_level; }
    QPushButton *generateButton() const { return m_generate; }
    QPushButton *insertButton() const { return m_insert; }
    QString bodyName() const { return m_bodyName; }

    // The kind of the text ("URL", "TEXT", ...); sets bodyName to the name part taken from it.
    QString getSchema();
    // "EC_L", "EC_M", "EC_Q" or "EC_H" for the model's level.
    QString getECText() const;
    // "<kind> <file name without extension>_<level>.pdf"; the file-name field's tool tip gets the
    // same name ending in ".png".
    QString makeQRCodeName();

public slots:
    void selectedQRCode(QWidget *sender);
    void controlTextDidChange(QObject *control);
    void parmQRCodeChanged(QObject *sender);
    void GenerateQRCode(QObject *sender);
    void InsertQRCode(QObject *sender);
    void showManualQRCode(QObject *sender);
    void changedFilePopUp(QObject *sender);

private:
    void buildView();

    editors::QRCodeModel *m_qrModel = nullptr;
    QString m_bodyName;
    QLabel *m_qrDetails = nullptr;
    QComboBox *m_fileList = nullptr;
    QComboBox *m_level = nullptr;
    QPushButton *m_generate = nullptr;
    QPushButton *m_insert = nullptr;
};

} // namespace qz::barcodes
