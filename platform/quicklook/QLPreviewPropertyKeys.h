#pragma once

// Keys of the properties that go with a preview reply. Plain constants: code that only builds such
// properties (the HTML summary) includes this header without linking the service library.
//
//   kQLPreviewPropertyTextEncodingNameKey   the text encoding of the reply data ("UTF-8")
//   kQLPreviewPropertyMIMETypeKey           the MIME type of the reply data, or of one attachment
//   kQLPreviewPropertyAttachmentsKey        a dictionary from attachment name (what the page
//                                           addresses as "cid:<name>") to an attachment entry
//   kQLPreviewPropertyAttachmentDataKey     the bytes of one attachment entry

#include <QString>

inline const QString kQLPreviewPropertyTextEncodingNameKey = QStringLiteral("TextEncoding");
inline const QString kQLPreviewPropertyMIMETypeKey = QStringLiteral("MimeType");
inline const QString kQLPreviewPropertyAttachmentsKey = QStringLiteral("Attachments");
inline const QString kQLPreviewPropertyAttachmentDataKey = QStringLiteral("AttachmentData");
