#include "OVKSH1hash.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace qz {

QString OVKSH1hash::SH1NSDataCreate(const void *bytes, quint32 length, const QString &label)
{
    Q_UNUSED(label)
    if (!bytes)
        length = 0;
    // OpenSSL's SHA-1 uses the processor's SHA instructions where it has them: a 24-megapixel
    // bitmap (96 MB) is hashed several times faster than by QCryptographicHash.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const char *data = static_cast<const char *>(bytes);
    if (EVP_Digest(length > 0 ? bytes : "", length, digest, &digestLength, EVP_sha1(), nullptr) == 1)
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(digestLength)).toHex());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (length > 0)
        hash.addData(QByteArrayView(data, qsizetype(length)));
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace qz
