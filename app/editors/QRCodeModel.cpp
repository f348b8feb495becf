// The QR capacity model: its shared instance, its properties and the capacity table.

#include "app/editors/QRCodeModel.h"

#include "app/editors/EditorsLog.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace qz::editors {

namespace {

// QPointer turns null when the model is destroyed, so a plain null test is enough to notice that
// the shared model has gone.
QPointer<QRCodeModel> &sharedModel()
{
    static QPointer<QRCodeModel> model;
    return model;
}

// The characters of the alphanumeric mode besides the digits and the capital letters.
constexpr char16_t kAlphanumericSigns[] = u" $%*+-./:";

// Accepts ASCII digits only; QChar::isDigit would also accept digits of other scripts, which the
// numeric mode cannot encode.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Small letters are not in the set: "AB-1" passes, "ab-1" does not and ends up in the byte class.
bool isAlphanumeric(char16_t c)
{
    if (isDigit(c) || (c >= u'A' && c <= u'Z'))
        return true;
    return std::char_traits<char16_t>::find(kAlphanumericSigns, std::char_traits<char16_t>::length(kAlphanumericSigns), c)
           != nullptr;
}

} // namespace

QRCodeModel::QRCodeModel(QObject *parent)
    : QObject(parent)
{
    // The first model claims the shared place in its own constructor. The field is set directly,
    // without signals, since nothing can be connected yet.
    if (!sharedModel()) {
        sharedModel() = this;
        m_versionOfQR = 1;
    }
}

QRCodeModel::~QRCodeModel() = default;

QRCodeModel *QRCodeModel::sharedInstance()
{
    // The result of new needs no storing: the constructor finds the shared place empty and puts
    // the new model there, which the return then reads.
    if (!sharedModel())
        new QRCodeModel(QCoreApplication::instance());
    return sharedModel();
}

void QRCodeModel::awakeFromNib()
{
    // The constructor has already claimed an empty place, so the rest runs only when another model
    // was shared at construction and has been destroyed since.
    if (sharedModel())
        return;
    sharedModel() = this;
    setVersionOfQR(1);
}

// ---- Stored properties ---------------------------------------------------------------------------------------

void QRCodeModel::setBarCodeQRText(const QString &text)
{
    // Qt compares null and empty strings as equal, but the capacity differs: at version 1, level
    // 0, a null text answers 0 and an empty one 41. The isNull test lets that change through.
    if (text == m_barCodeQRText && text.isNull() == m_barCodeQRText.isNull())
        return;
    m_barCodeQRText = text;
    emit barCodeQRTextChanged();
    emit sizeIndexQRChanged();
    emit maxTextSizeQRChanged();
}

void QRCodeModel::setEcLevelQR(qint64 level)
{
    if (level == m_ecLevelQR)
        return;
    m_ecLevelQR = level;
    emit ecLevelQRChanged();
    emit sizeIndexQRChanged();
    emit maxTextSizeQRChanged();
}

void QRCodeModel::setVersionOfQR(qint64 version)
{
    if (version == m_versionOfQR)
        return;
    // Stored before the signals go out, so a slot that reads the model during them sees the new
    // version. Versions not offered are accepted here and corrected only by verIndex.
    m_versionOfQR = version;
    emit versionOfQRChanged();
    emit verIndexChanged();
    emit sizeIndexQRChanged();
    emit maxTextSizeQRChanged();
    emit sizeOfQRStringChanged();
}

void QRCodeModel::setOutputQRPath(const QString &path)
{
    if (path == m_outputQRPath && path.isNull() == m_outputQRPath.isNull())
        return;
    m_outputQRPath = path;
    emit outputQRPathChanged();
}

// ---- Computed properties -------------------------------------------------------------------------------------

qint64 QRCodeModel::verIndex()
{
    const auto &list = versions();
    const auto found = std::find(list.begin(), list.end(), m_versionOfQR);
    if (found != list.end())
        return found - list.begin();
    QZ_LOG(lcEditors) << QStringLiteral("bad input for QR Version %1 (index: %2) in %3")
                             .arg(m_versionOfQR)
                             .arg(-1)
                             .arg(description());
    // This getter can change the model and emit the version's signals, which is why it and
    // maxTextSizeQR are not const. The nested calls end because 1 is in the list.
    setVersionOfQR(1);
    return 0;
}

qint64 QRCodeModel::sizeIndexQR() const
{
    if (m_barCodeQRText.isNull()) {
        QZ_LOG(lcEditors) << QStringLiteral("nil text");
        return ClassNumeric;
    }
    return characterClass(m_barCodeQRText);
}

qint64 QRCodeModel::maxTextSizeQR()
{
    if (m_barCodeQRText.isNull())
        return 0;
    if (m_ecLevelQR < 0 || m_ecLevelQR >= kLevels) {
        // The table has no row for it; answering past its end would read other memory.
        QZ_LOG(lcEditors) << QStringLiteral("bad QR error-correction level %1: no capacity").arg(m_ecLevelQR);
        return 0;
    }
    // Level, version and class pick the entry: level 1, version 10 (position 4) and byte text
    // (class 2) give 25 + 16 + 2 = 43, which holds 213. The class is at most 2, so the kanji
    // column is not used.
    const qint64 index = m_ecLevelQR * kEntriesPerLevel + verIndex() * 4 + sizeIndexQR();
    return capacityTable().at(std::size_t(index));
}

QString QRCodeModel::sizeOfQRString() const
{
    // Version 1 gives 21x21 and version 40 gives 177x177; the stored version is used as it is,
    // without the reset of verIndex.
    const qint64 modules = 17 + 4 * m_versionOfQR;
    return QString::asprintf("%dx%d", int(modules), int(modules));
}

QString QRCodeModel::description() const
{
    return QStringLiteral("<%1: 0x%2>\n\tecLevelQR: %3, versionOfQR: %4, sizeOfQRString: %5, "
                          "barcode QRText (char.set: %6): '%7'")
        .arg(QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1))
        .arg(quintptr(this), 0, 16)
        .arg(m_ecLevelQR)
        .arg(m_versionOfQR)
        .arg(sizeOfQRString())
        .arg(sizeIndexQR())
        .arg(m_barCodeQRText);
}

// Digits are tested first because they also pass the alphanumeric test. An empty text passes at
// once and counts as numeric.
qint64 QRCodeModel::characterClass(const QString &text)
{
    const auto units = QStringView(text);
    if (std::all_of(units.begin(), units.end(), [](QChar c) { return isDigit(c.unicode()); }))
        return ClassNumeric;
    if (std::all_of(units.begin(), units.end(), [](QChar c) { return isAlphanumeric(c.unicode()); }))
        return ClassAlphanumeric;
    return ClassByte;
}

// ---- Tables ---------------------------------------------------------------------------------------------------

const std::array<qint64, 6> &QRCodeModel::versions()
{
    // The order must match the version groups of the capacity table, since verIndex uses the
    // position here as the table's column group.
    static constexpr std::array<qint64, 6> list{1, 2, 3, 4, 10, 40};
    return list;
}

const QRCodeModel::CapacityTable &QRCodeModel::capacityTable()
{
    // Numeric, alphanumeric, byte and kanji capacities of versions 1, 2, 3, 4, 10 and 40; each
    // level ends with a 0.
    static constexpr CapacityTable table{
        // L
        41, 25, 17, 10, 77, 47, 32, 20, 127, 77, 53, 32, 187, 114, 78, 48, 652, 395, 271, 167, 7089, 4296, 2953, 1817, 0,
        // M
        34, 20, 14, 8, 63, 38, 26, 16, 101, 61, 42, 26, 149, 90, 62, 38, 513, 311, 213, 131, 5596, 3391, 2331, 1435, 0,
        // Q
        27, 16, 11, 7, 48, 29, 20, 12, 77, 47, 32, 20, 111, 67, 46, 28, 364, 221, 151, 93, 3993, 2420, 1663, 1024, 0,
        // H
        17, 10, 7, 4, 34, 20, 14, 8, 58, 35, 24, 15, 82, 50, 34, 21, 288, 174, 119, 74, 3057, 1852, 1273, 784, 0,
    };
    return table;
}

} // namespace qz::editors
