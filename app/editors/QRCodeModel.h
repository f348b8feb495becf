#pragma once

// A QR text with its error-correction level and symbol version, answering how many characters fit:
// the model behind the QR barcode popover, which picks the smallest offered version that holds the
// text and shows the symbol size and the capacity.
//
// The versions offered are 1, 2, 3, 4, 10 and 40. The capacities are those of the data-capacity
// table of ISO/IEC 18004 for these versions at the levels L, M, Q and H, by character class:
// 0 numeric (digits 0 to 9), 1 alphanumeric (the standard's 45-character set), 2 byte (anything
// else). The computed properties announce their changes: sizeIndexQR with the text, the level and
// the version; maxTextSizeQR with the level, the version and the class; sizeOfQRString and
// verIndex with the version.
//
// One model is shared: sharedInstance() answers the first model made (making one when there is
// none). The model that becomes the shared one starts with version 1; any other starts with
// version 0, which its first verIndex resets to 1. The shared model is held weakly: once it is
// destroyed, the next sharedInstance() makes a new one. Main thread only.

#include <QObject>
#include <QString>

#include <array>

namespace qz::editors {

class QRCodeModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString barCodeQRText READ barCodeQRText WRITE setBarCodeQRText NOTIFY barCodeQRTextChanged)
    Q_PROPERTY(qint64 ecLevelQR READ ecLevelQR WRITE setEcLevelQR NOTIFY ecLevelQRChanged)
    Q_PROPERTY(qint64 versionOfQR READ versionOfQR WRITE setVersionOfQR NOTIFY versionOfQRChanged)
    Q_PROPERTY(QString outputQRPath READ outputQRPath WRITE setOutputQRPath NOTIFY outputQRPathChanged)
    Q_PROPERTY(qint64 verIndex READ verIndex NOTIFY verIndexChanged)
    Q_PROPERTY(qint64 sizeIndexQR READ sizeIndexQR NOTIFY sizeIndexQRChanged)
    Q_PROPERTY(qint64 maxTextSizeQR READ maxTextSizeQR NOTIFY maxTextSizeQRChanged)
    Q_PROPERTY(QString sizeOfQRString READ sizeOfQRString NOTIFY sizeOfQRStringChanged)

public:
    // Character classes of a text.
    enum CharacterClass : qint64 { ClassNumeric = 0, ClassAlphanumeric = 1, ClassByte = 2 };

    // The table's layout: per level 6 versions x 4 modes (numeric, alphanumeric, byte, kanji) and a
    // closing 0.
    static constexpr int kEntriesPerLevel = 25;
    static constexpr int kLevels = 4;
    using CapacityTable = std::array<qint64, kLevels * kEntriesPerLevel>;

    // Becomes the shared model when there is none, and then starts with version 1.
    explicit QRCodeModel(QObject *parent = nullptr);
    ~QRCodeModel() override;

    // The shared model; made (owned by the application object when there is one) when none exists.
    static QRCodeModel *sharedInstance();
    // A model made from an interface description: becomes the shared one when there is none, and
    // only then sets version 1.
    void awakeFromNib();

    QString barCodeQRText() const { return m_barCodeQRText; }
    void setBarCodeQRText(const QString &text);
    qint64 ecLevelQR() const { return m_ecLevelQR; }
    void setEcLevelQR(qint64 level);
    qint64 versionOfQR() const { return m_versionOfQR; }
    void setVersionOfQR(qint64 version);
    QString outputQRPath() const { return m_outputQRPath; }
    void setOutputQRPath(const QString &path);

    // The position of the version in versions(); a version not offered is logged, reset to 1 and
    // answers 0.
    qint64 verIndex();
    // The character class of the text (0 without a text, logged).
    qint64 sizeIndexQR() const;
    // The capacity in characters of the version at the level for the text's class; 0 without a
    // text and for a level outside 0 to 3.
    qint64 maxTextSizeQR();
    // The symbol's size in modules, "%dx%d", both 17 + 4 x version.
    QString sizeOfQRString() const;
    // Two lines: the class and the object's address, then a tab and the model's values.
    QString description() const;

    // The versions offered, in order.
    static const std::array<qint64, 6> &versions();
    static const CapacityTable &capacityTable();
    // The class of a text: digits only 0, the alphanumeric set only 1, else 2.
    static qint64 characterClass(const QString &text);

signals:
    void barCodeQRTextChanged();
    void ecLevelQRChanged();
    void versionOfQRChanged();
    void outputQRPathChanged();
    void verIndexChanged();
    void sizeIndexQRChanged();
    void maxTextSizeQRChanged();
    void sizeOfQRStringChanged();

private:
    QString m_barCodeQRText;
    qint64 m_ecLevelQR = 0;
    qint64 m_versionOfQR = 0;
    QString m_outputQRPath;
};

} // namespace qz::editors
