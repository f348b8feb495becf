#pragma once

// QR symbols (ISO/IEC 18004) through libqrencode. A symbol comes back as a picture of one pixel per
// module, black modules on white, with the standard's quiet zone of 4 modules on every side, so a
// symbol of N modules is N + 8 pixels square. Callers scale it themselves (without smoothing, so
// the modules stay sharp).
//
//     const auto symbol = qz::filters::QRCodeGenerator::generate(text.toUtf8(), QLatin1Char('Q'), &error);
//
// The error-correction level is a letter of "LMQH".

#include <QByteArray>
#include <QChar>
#include <QImage>
#include <QString>

#include <optional>

namespace qz::filters {

class QRCodeGenerator
{
public:
    // How the data is put into the symbol: digits only, the 45-character alphanumeric set, or
    // plain bytes.
    enum class DataMode { Numeric, Alphanumeric, Byte };

    struct Symbol {
        int version = 0;     // 1 to 40
        int moduleCount = 0; // modules across the symbol without its quiet zone: 17 + 4 x version
        QImage image;        // (moduleCount + 2 x quietZone) pixels square, opaque, black on white
    };

    static constexpr int kQuietZone = 4;

    // The bytes in 8-bit mode in the smallest version that holds them at the level. No symbol (and
    // the reason in *error) for no bytes, a letter outside "LMQH" or data too long for version 40.
    [[nodiscard]] static std::optional<Symbol> generate(const QByteArray &data, QChar level, QString *error = nullptr);

    // The data in one segment of the mode, in the version given or, when it does not fit there (or
    // the version is 0), the smallest larger version that holds it. Data the mode cannot carry
    // (a letter in numeric data, say) is refused like data too long.
    [[nodiscard]] static std::optional<Symbol> generate(const QByteArray &data, QChar level, DataMode mode,
                                                        int minimumVersion, QString *error = nullptr);
};

} // namespace qz::filters
