#pragma once

// The HTML summary of a watermark document: a self-contained page describing its header, embedded
// data, every item with its kind, placement, colours, text and graphic, and the fonts it uses.
//
// Two forms:
// - the preview form (technical = false), for the document preview: a large title, the embedded
//   preview picture and the item graphics found on disk as attachments addressed by "cid:", the
//   full placement lines, background and frame lines, a notes line and a version footer;
// - the technical form (technical = true), for the export and the watermark library: a compact
//   header, one bracketed placement line per item, graphics by path only, no pictures.
//
// Every value taken from the document is escaped for HTML; graphics are attached only when their
// bytes decode as a picture. Building a page does not fail. Safe from any thread.

#include "engine/summary/HTMLSummaryAttachments.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace qz {
class AttributedString;

// The page. With properties (the preview service's reply properties) in the preview form the
// document's embedded preview picture is shown and, once the item list is written, the attachments
// are stored in properties under kQLPreviewPropertyAttachmentsKey (see HTMLSummaryAttachments.h).
QString createHTML(const QVariantMap &document, QVariantMap *properties, bool technical);

// Appends the header block: name, lock, dates, creating software and format version.
void appendHeader(const QVariantMap &document, QString &page, bool technical);

// The display name of an item kind; the empty text outside 1 to 13.
QString getWatermarkName(qint64 kind);

// The font names of the text's font runs from its start, duplicates kept; the walk ends at the
// first run without a font.
QStringList fontList(const qz::AttributedString &text);

// The names that are not the PostScript name of an installed font.
QSet<QString> fontsMissing(const QSet<QString> &fontNames);

// The plain text of a text value (a text, archived styled-text data, or a qz::AttributedString);
// the names of its font runs are appended to fonts. A null text for none or unreadable data.
QString QzkExtractText(const QVariant &value, QStringList &fonts);

// The preview form as the preview plug-in shows it: the page and its pictures.
struct HTMLSummaryPage {
    QString html;
    QList<HTMLSummaryAttachment> attachments;
};
HTMLSummaryPage createHTMLPreviewPage(const QVariantMap &document);

// The page with every "cid:" address of an attachment replaced by the attachment's file name, for
// a page written into a folder beside its attachment files.
QString htmlWithAttachmentFiles(const QString &html, const QList<HTMLSummaryAttachment> &attachments);

} // namespace qz
