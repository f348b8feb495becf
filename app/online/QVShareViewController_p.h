#pragma once

// Pieces shared by the source files of the sharing pane.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace qz::online::share {

// Record keys of the service's album and file records and of the pane's tree nodes.
inline const QString kId = QStringLiteral("id");
inline const QString kName = QStringLiteral("name");
inline const QString kOwner = QStringLiteral("owner");
inline const QString kType = QStringLiteral("type");
inline const QString kAlbums = QStringLiteral("albums");
inline const QString kMsg = QStringLiteral("msg");
inline const QString kLeafName = QStringLiteral("Name");
inline const QString kInstalled = QStringLiteral("Installed");
inline const QString kGuid = QStringLiteral("guid");
inline const QString kFileId = QStringLiteral("fileid");
inline const QString kMimeType = QStringLiteral("mimetype");
inline const QString kUrlFull = QStringLiteral("urlfull");
inline const QString kLastUpdated = QStringLiteral("lastupdateddate");
inline const QString kFileHash = QStringLiteral("filehash");
inline const QString kWatermarkMime = QStringLiteral("application/qzk4");

// A text or a number as text (the service writes identifiers either way); null for anything else.
inline QString textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return QString();
    }
}

inline QString textOf(const QJsonValue &value)
{
    return textOf(value.toVariant());
}

// The reply's "msg" as text; null when the reply has none.
inline QString replyMessage(const QJsonValue &reply)
{
    if (!reply.isObject())
        return QString();
    const QJsonValue msg = reply.toObject().value(kMsg);
    if (msg.isUndefined() || msg.isNull())
        return QString();
    const QString text = textOf(msg);
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace qz::online::share
