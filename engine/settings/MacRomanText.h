#pragma once

// Text of the old 8-bit Mac character set (Mac OS Roman), as the previous version's set files and
// file references hold names and paths. Qt's converters have no table for it, so this is ours.

#include <QByteArrayView>
#include <QString>

namespace qz {

// The bytes up to the first zero byte (or all of them when there is none) as text: 0x00-0x7F are
// ASCII, 0x80-0xFF map through the Mac OS Roman table (0xDB is the euro sign, 0xF0 the private-use
// character U+F8FF).
QString fromMacRoman(QByteArrayView bytes);

} // namespace qz
