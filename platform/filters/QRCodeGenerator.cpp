// QR symbols through libqrencode: one segment of data, the smallest version that holds it, the
// modules drawn one pixel each inside the quiet zone.

#include "platform/filters/QRCodeGenerator.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>

namespace qz::filters {

namespace {

// Lets unique_ptr release the library's objects with the library's own functions on every return
// path; a null pointer is never passed on.
struct InputDeleter {
    void operator()(QRinput *input) const { QRinput_free(input); }
};
struct CodeDeleter {
    void operator()(QRcode *code) const { QRcode_free(code); }
};

// Only the capital letters match; a lower-case 'l' gives no level.
std::optional<QRecLevel> levelOfLetter(QChar letter)
{
    switch (letter.unicode()) {
    case 'L':
        return QR_ECLEVEL_L;
    case 'M':
        return QR_ECLEVEL_M;
    case 'Q':
        return QR_ECLEVEL_Q;
    case 'H':
        return QR_ECLEVEL_H;
    default:
        return std::nullopt;
    }
}

// Byte leaves the switch and shares the final return, which also covers a value outside the
// enumeration.
QRencodeMode encodeMode(QRCodeGenerator::DataMode mode)
{
    switch (mode) {
    case QRCodeGenerator::DataMode::Numeric:
        return QR_MODE_NUM;
    case QRCodeGenerator::DataMode::Alphanumeric:
        return QR_MODE_AN;
    case QRCodeGenerator::DataMode::Byte:
        break;
    }
    return QR_MODE_8;
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

// Version 0 leaves the choice of version to the encoder.
std::optional<QRCodeGenerator::Symbol> QRCodeGenerator::generate(const QByteArray &data, QChar level, QString *error)
{
    return generate(data, level, DataMode::Byte, 0, error);
}

std::optional<QRCodeGenerator::Symbol> QRCodeGenerator::generate(const QByteArray &data, QChar level, DataMode mode,
                                                                 int minimumVersion, QString *error)
{
    if (data.isEmpty()) {
        setError(error, QStringLiteral("there is nothing to encode"));
        return std::nullopt;
    }
    const std::optional<QRecLevel> ecLevel = levelOfLetter(level);
    if (!ecLevel) {
        setError(error, QStringLiteral("'%1' is not an error-correction level (L, M, Q or H)").arg(level));
        return std::nullopt;
    }
    // 0 passes because it means that no minimum was asked for.
    if (minimumVersion < 0 || minimumVersion > 40) {
        setError(error, QStringLiteral("there is no QR version %1").arg(minimumVersion));
        return std::nullopt;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const QRencodeMode qrMode = encodeMode(mode);
    // Checked before the data is appended so that a mismatch, such as "12A" in numeric mode, gets
    // its own message instead of the general encoder one.
    if (QRinput_check(qrMode, int(data.size()), bytes) != 0) {
        setError(error, QStringLiteral("the data cannot be written in the mode asked for"));
        return std::nullopt;
    }
    std::unique_ptr<QRinput, InputDeleter> input(QRinput_new2(minimumVersion, *ecLevel));
    if (!input || QRinput_append(input.get(), qrMode, int(data.size()), bytes) != 0) {
        setError(error, QStringLiteral("the QR encoder cannot take the data"));
        return std::nullopt;
    }
    // Cleared first because errno is read only after a failure; an ERANGE left by an earlier call
    // would otherwise be reported as too much data.
    errno = 0;
    std::unique_ptr<QRcode, CodeDeleter> code(QRcode_encodeInput(input.get()));
    if (!code) {
        setError(error, errno == ERANGE ? QStringLiteral("%1 bytes are too many for a QR symbol at level %2")
                                              .arg(data.size())
                                              .arg(level)
                                        : QStringLiteral("the QR encoder failed"));
        return std::nullopt;
    }

    Symbol symbol;
    // Taken from the finished code and not from minimumVersion, since the encoder may have moved
    // to a larger version.
    symbol.version = code->version;
    symbol.moduleCount = code->width;
    // Version 1 has 21 modules, so its picture is 21 + 2 x 4 = 29 pixels wide.
    const int side = code->width + 2 * kQuietZone;
    symbol.image = QImage(side, side, QImage::Format_RGB32);
    // A new QImage has undefined pixels. Filling it with white supplies both the quiet zone and
    // the light modules, so the loop writes only the dark ones.
    symbol.image.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < code->width; ++y) {
        auto *line = reinterpret_cast<QRgb *>(symbol.image.scanLine(y + kQuietZone));
        // The library stores one byte per module, row after row without padding, so row y starts
        // at y x width; the picture's rows are shifted by the quiet zone instead.
        const unsigned char *modules = code->data + qsizetype(y) * code->width;
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each module byte is set for a dark module.
            if (modules[x] & 1)
                line[x + kQuietZone] = black;
        }
    }
    return symbol;
}

} // namespace qz::filters
