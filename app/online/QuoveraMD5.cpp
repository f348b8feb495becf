#include "app/online/QuoveraMD5.h"

#include <QCryptographicHash>

namespace qz::online {

QString md5(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // The text is hashed as a C string: a zero character ends it.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return md5(bytes);
}

QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace qz::online
