#pragma once

// The pictures that the preview form of the HTML summary refers to by "cid:" addresses, in the
// shape the preview service takes them: a dictionary from attachment name to an entry holding the
// MIME type and the bytes, stored in the reply properties under kQLPreviewPropertyAttachmentsKey.

#include "platform/quicklook/QLPreviewPropertyKeys.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace qz {

// A new attachment entry: the data under kQLPreviewPropertyAttachmentDataKey and, when the name
// (compared in lower case) ends in ".svg", ".tiff", ".png", ".jpg" or ".jpeg", its MIME type under
// kQLPreviewPropertyMIMETypeKey. Logs "imgProps %@" with the entry.
QVariantMap AddCIDImageData(const QByteArray &data, const QString &name);

// One attachment of a summary page.
struct HTMLSummaryAttachment {
    QString name;       // the attachment name: the text after "cid:" in the page
    QString fileName;   // a safe file name for the data, unique within the page's attachments
    QString mimeType;   // empty when the name's ending is not one the preview service is told
    QByteArray data;
};

// The attachments stored in reply properties, sorted by name, with safe unique file names.
QList<HTMLSummaryAttachment> attachmentsFromProperties(const QVariantMap &properties);

namespace summary {

// True when the bytes decode as a picture: a raster image that Qt's image readers decode, or an
// SVG document (well-formed XML whose root element is "svg").
bool decodesAsImage(const QByteArray &data);

// The text that stands in the page for the attachment's address: "cid:" and the name as it is
// written inside a quoted attribute.
QString cidReference(const QString &attachmentName);

} // namespace summary

} // namespace qz
