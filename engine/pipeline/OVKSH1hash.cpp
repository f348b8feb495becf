#include "OVKSH1hash.h"

#include <QCryptographicHash>

QString OVKSH1hash::SH1NSDataCreate(const void *bytes, quint32 length, const QString &label)
{
    Q_UNUSED(label)
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (bytes && length > 0)
        hash.addData(QByteArrayView(static_cast<const char *>(bytes), qsizetype(length)));
    return QString::fromLatin1(hash.result().toHex());
}
