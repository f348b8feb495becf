#pragma once

// MD5 digests (RFC 1321) as 32 lowercase hexadecimal digits: of a text's UTF-8 bytes up to its
// first zero byte, and of every byte of a buffer. The service takes the password's digest and the
// upload hash in this form.

#include <QByteArray>
#include <QString>

namespace qz::online {

QString md5(const QString &text);
QString md5(const QByteArray &bytes);

} // namespace qz::online
