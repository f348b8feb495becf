/*
 * Builds the HTML summary of a watermark document, as a full preview or as a technical page.
 * createHTML makes one SummaryPage, whose build method appends header, embedded graphics line,
 * item list, font list and footer to a single string in page order; the item helpers share the
 * current kind, the collected fonts and the attachments, so the order of calls matters. Pictures
 * appear as cid references, while their bytes leave through the properties map when the caller
 * passes one. createHTMLPreviewPage supplies such a map and returns page and attachments together,
 * and htmlWithAttachmentFiles can then point the references at files.
 */
#include "engine/summary/HTMLSummary.h"

#include "engine/summary/SummaryLog.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawLocationNames.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/XLineDraw.h"
#include "engine/drawing/borderDraw.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/summary/HTMLColorSwatch.h"
#include "engine/summary/HTMLEscaping.h"
#include "engine/summary/SummaryPlacement.h"
#include "engine/summary/SummaryValues_p.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Paths.h"
#include "platform/fonts/FontCatalog.h"
#include "platform/text/ArchivedText.h"
#include "platform/text/AttributedString.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace qz {

using summary::describeObject;
using summary::kMissingObject;

namespace {

// Appended as it stands and not used as a format string, so the percent sign in "100%" needs no
// doubling.
const QString kPageHead = QStringLiteral(
    "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"><style> ul, ol { "
    "margin-left:1.5em; padding-left:0px; } li { margin-bottom:0.5em; }  h1, h2, h3 { margin-top:0.0em; }  img "
    "{ max-width: 100%; } </style></head><body bgcolor=white>");
const QString kPageEnd = QStringLiteral("</body></html>");
// Serves both as the key of the attachment and in the cid reference of the image tag; the two must
// agree for the picture to appear.
const QString kPreviewAttachmentName = QStringLiteral("preview.jpg");

// A document value printed through "%@", escaped for HTML text.
QString escaped(const QVariant &value)
{
    return textToHTMLEntity(describeObject(value));
}

// A swatch without a value prints the missing object text, while an empty swatch, the result for a
// colour that is not stored, prints nothing.
QString printable(const std::optional<QString> &swatch)
{
    return swatch ? *swatch : kMissingObject;
}

// Containers, bytes and text count by their content, other types by mere presence: an empty list
// gives false, but a stored 0 or false gives true.
bool holdsSomething(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList: return !value.toList().isEmpty();
    case QMetaType::QVariantMap: return !value.toMap().isEmpty();
    case QMetaType::QByteArray: return !value.toByteArray().isEmpty();
    case QMetaType::QString: return !value.toString().isEmpty();
    default: return value.isValid() && !value.isNull();
    }
}

// The items of a document; entries that are not dictionaries stay in place as empty items.
QVariantList documentItems(const QVariantMap &document)
{
    const QVariant items = document.value(kWmkDocItems);
    // An absent key gives an invalid value, which passes this test and becomes an empty list
    // without a log entry. Only a value of the wrong type is reported.
    if (items.isValid() && items.typeId() != QMetaType::QVariantList) {
        QZ_LOG(lcSummary) << QStringLiteral("Summary: \"%1\" is not a list; no items shown").arg(kWmkDocItems);
        return {};
    }
    return items.toList();
}

qint64 itemKind(const QVariantMap &item)
{
    return DrawItemValue::integer(item, kWmkItemWatermarkType);
}

bool kindIn(qint64 kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The state of one page while it is built.
class SummaryPage
{
public:
    SummaryPage(const QVariantMap &document, QVariantMap *properties, bool technical)
        : m_document(document), m_properties(properties), m_technical(technical)
    {
    }

    // Meant for one call per object: it restarts m_page, but the fonts, attachments and last text
    // would carry over into a second run.
    QString build();

private:
    void appendEmbeddedGraphicsLines(const QVariantList &items);
    void appendItem(const QVariant &entry);
    void appendGraphicLine(const QVariantMap &item);
    void appendTextLine(const QVariantMap &item);
    void appendBorderLines(const QVariantMap &item);
    void appendMetadataLines(const QVariantMap &item);
    void appendCrossingLines(const QVariantMap &item);
    void appendBackgroundAndFrameLines(const QVariantMap &item);
    void appendFontsBlock();
    void attach(const QByteArray &data, const QString &name) { m_attachments.insert(name, AddCIDImageData(data, name)); }

    // Held by reference, so the document must outlive this object. createHTML meets this by
    // building the page within a single expression.
    const QVariantMap &m_document;
    // May be null, which means the caller cannot take attachments; graphics are then shown as a
    // path and not as a picture.
    QVariantMap *m_properties;
    const bool m_technical;
    // The one combination in which pictures are attached: a preview page whose caller passed a
    // properties map.
    bool previewWithProperties() const { return !m_technical && m_properties; }

    QString m_page;
    QVariantMap m_attachments;
    QByteArray m_samplePicture;
    // Set by appendEmbeddedGraphicsLines and read by appendItem and appendGraphicLine, so the
    // embedded graphics line has to be written before the item loop.
    bool m_embedded = false;
    // Kind of the item being written, or -1 for a document without items. It is kept from one item
    // to the next, and the end of build reads the value the loop left behind.
    qint64 m_kind = -1;
    // Kept from item to item: appendTextLine turns to the plain UTF-8 text only while this is
    // still unset.
    std::optional<QString> m_lastText;
    // Names in the order they were met, repeats included; appendFontsBlock sorts them and drops
    // the repeats.
    QStringList m_fonts;
};

QString SummaryPage::build()
{
    m_page = kPageHead;
    // The picture stays empty on technical pages and without a properties map, as nothing would
    // carry its bytes. The later tests for an empty picture rely on this.
    if (previewWithProperties() && m_document.value(kWmkEmbeddedPreview).typeId() == QMetaType::QByteArray)
        m_samplePicture = m_document.value(kWmkEmbeddedPreview).toByteArray();
    // The sample picture travels with the page like any attachment: only when it is a picture.
    if (!m_samplePicture.isEmpty() && !summary::decodesAsImage(m_samplePicture)) {
        QZ_LOG(lcSummary) << QStringLiteral("Summary: \"%1\" is not a picture; not attached").arg(kWmkEmbeddedPreview);
        m_samplePicture.clear();
    }
    if (!m_samplePicture.isEmpty()) {
        // QString::asprintf reads %ls as UTF-16, which is what qUtf16Printable supplies. Values
        // passed this way are arguments and not part of the format, so a percent sign inside a
        // name is printed unchanged.
        m_page += QString::asprintf("<br><img src='%ls' style='padding=5px; vertical-align:middle; display: block; "
                                    "margin-left: auto;  margin-right: auto;'  ><br>\n",
                                    qUtf16Printable(summary::cidReference(kPreviewAttachmentName)));
    }
    appendHeader(m_document, m_page, m_technical);

    const QVariantList items = documentItems(m_document);
    appendEmbeddedGraphicsLines(items);
    if (!m_technical && m_document.contains(kWmkDocEmbeddedIPTCXMP))
        m_page += QStringLiteral("<br>IPTC/XMP Embedded: Yes");

    // Only the first item is looked at for the early end below; a crop or filter further down the
    // list goes through appendItem like its neighbours. The test for an empty list must come
    // first, because first() needs an element.
    m_kind = items.isEmpty() ? -1 : itemKind(items.first().toMap());
    if (m_kind == WatermarkTypeCrop || m_kind == WatermarkTypeFilter) {
        m_page += QString::asprintf("<br><br>iOS Watermark type <font color=red>'%ls' not supported</font> yet.<br>",
                                    qUtf16Printable(getWatermarkName(m_kind)));
        m_page += QStringLiteral("<hr>QuazelPreview Version: 4.01<br>\n");
        m_page += kPageEnd;
        return m_page;
    }

    if (!m_samplePicture.isEmpty() && m_properties)
        attach(m_samplePicture, kPreviewAttachmentName);

    m_page += m_technical ? QStringLiteral("<br><br><b>Objects:</b>") : QStringLiteral("<br><br><b>Objects in Watermark:</b>");
    m_page += QStringLiteral("<ol>\n");
    for (const QVariant &entry : items)
        appendItem(entry);
    m_page += QStringLiteral("<br></ol>\n");
    // Stored after the loop, since appendItem is what fills the attachments and the map receives a
    // copy: a picture attached later would not reach the caller. The key is written even when
    // nothing was attached.
    if (m_properties)
        m_properties->insert(kQLPreviewPropertyAttachmentsKey, m_attachments);

    // By now m_kind is the kind of the last item that stated one, so the end of the list decides
    // between the two footers. An empty document has -1 here and gets the notes, but no font
    // block.
    if (!kindIn(m_kind, {0, WatermarkTypeHiddenText, WatermarkTypePhotoTags})) {
        if (!m_fonts.isEmpty())
            appendFontsBlock();
        if (!m_technical) {
            m_page += QStringLiteral(
                "<br>Notes: Opacity: 0 = clear, 1 = solid; Rotation: 0-360; Offsets are % of output size.\n");
            if (m_properties)
                m_page += QStringLiteral("<hr>QuazelPreview Version: 2.0.0<br>\n");
        }
    } else if (previewWithProperties()) {
        m_page += QStringLiteral("<hr>QuazelPreview Version: 1.75b5<br>\n");
    }
    m_page += kPageEnd;
    return m_page;
}

// Writes at most one line on embedded graphics. The graphics store dictionary takes precedence
// over the older-style lists below, and its presence alone sets m_embedded, even when it is empty
// and the answer printed is "No".
void SummaryPage::appendEmbeddedGraphicsLines(const QVariantList &items)
{
    if (m_document.contains(kWmkDocGraphicsStoreDict)) {
        m_embedded = true;
        const bool any = !m_document.value(kWmkDocGraphicsStoreDict).toMap().isEmpty();
        m_page += QStringLiteral("<br>Graphics Embedded ") + (any ? QStringLiteral("Yes") : QStringLiteral("No"));
        return;
    }

    // The first key present wins, in the order of the tests, and the others are not read. Only the
    // zipped form changes the label.
    bool zipped = false;
    std::optional<QVariant> list;
    if (m_document.contains(kWmkDocImbeddedZip)) {
        list = m_document.value(kWmkDocImbeddedZip);
        zipped = true;
    } else if (m_document.contains(kWmkDocImbedded)) {
        list = m_document.value(kWmkDocImbedded);
    } else if (m_document.contains(kWmkDocImbedded0)) {
        list = m_document.value(kWmkDocImbedded0);
    }
    // One item that names a graphic is enough for the line to be printed, even with no list
    // stored; the answer is then "No", because only a list with content gives "Yes".
    const bool namesGraphic = std::any_of(items.cbegin(), items.cend(), [](const QVariant &item) {
        return item.toMap().contains(kWmkItemGraphicsPath);
    });
    if (!namesGraphic && !list)
        return;
    m_embedded = true;
    const QString answer = list && holdsSomething(*list) ? QStringLiteral("Yes") : QStringLiteral("No");
    m_page += (zipped ? QStringLiteral("<br>Graphics Embedded (ZIPed): ") : QStringLiteral("<br>Graphics Embedded: "))
              + answer;
}

// Writes one list entry: type, summary, then a graphic or text line, then the lines particular to
// the kind. Leaving early is allowed at any step, as HTML lets the closing tag of a list entry be
// omitted.
void SummaryPage::appendItem(const QVariant &entry)
{
    m_page += QStringLiteral("<li> ");
    // The opening tag is already written, so a bad entry still takes up a number and those after
    // it keep their position in the document.
    if (entry.typeId() != QMetaType::QVariantMap) {
        QZ_LOG(lcSummary) << QStringLiteral("Summary: an entry of \"%1\" is not a dictionary").arg(kWmkDocItems);
        return;
    }
    const QVariantMap item = entry.toMap();
    // An item without a kind of its own is treated as having the kind of the item before it.
    if (item.contains(kWmkItemWatermarkType))
        m_kind = itemKind(item);
    // Kinds outside 1 to 13 have no name, so nothing more is written for them. This also makes the
    // conversions of m_kind to int further down lossless.
    const QString name = getWatermarkName(m_kind);
    if (name.isEmpty())
        return;
    m_page += QString::asprintf("type: %ls<br>", qUtf16Printable(name));

    // A preview places this summary ahead of the graphic or text line, whereas a technical page
    // gets its own form at the end, in the default case of the switch.
    if (!m_technical
        && !kindIn(m_kind, {WatermarkTypeHiddenText, WatermarkTypePhotoTags, WatermarkTypeCrossingLines}))
        appendSummary(item, m_page, false, int(m_kind));

    if (item.contains(kWmkItemGraphicsPath) || m_embedded)
        appendGraphicLine(item);
    else if (!kindIn(m_kind, {WatermarkTypeVectorClipArt, WatermarkTypeBorder, WatermarkTypeQRCode,
                              WatermarkTypeSignature, WatermarkTypePhotoTags, WatermarkTypeCrossingLines}))
        appendTextLine(item);

    switch (m_kind) {
    case WatermarkTypeBorder: appendBorderLines(item); break;
    case WatermarkTypePhotoTags: appendMetadataLines(item); break;
    case WatermarkTypeCrossingLines: appendCrossingLines(item); break;
    case WatermarkTypeHiddenText: break;
    default:
        if (m_technical)
            appendSummary(item, m_page, true, int(m_kind));
        else
            appendBackgroundAndFrameLines(item);
        // Adds the font stored on the item itself to those appendTextLine found in the styled
        // text. The same name may arrive by both ways, which appendFontsBlock evens out.
        if (item.value(kLTViewWmkPropertyTextFontName).typeId() == QMetaType::QString)
            m_fonts.append(item.value(kLTViewWmkPropertyTextFontName).toString());
        break;
    }
}

// Writes the line for the graphic of one item. A file that is found gives either its path or, on a
// preview with attachments, the picture itself; the text further down is used when no file is
// found.
void SummaryPage::appendGraphicLine(const QVariantMap &item)
{
    const QString knockout = DrawItemValue::boolean(item, kWmkItemKnockOutWhite) ? QStringLiteral("(Knockout White)")
                                                                                     : QString();
    const QVariant storedPath = item.value(kWmkItemGraphicsPath);
    if (storedPath.isValid() && storedPath.typeId() == QMetaType::QString) {
        QString shownPath = storedPath.toString();
        QString filePath = qz::paths::expandTilde(shownPath);

        // A graphic that is not where the document says may be one of the application's own.
        const QFileInfo named(filePath);
        // A path ending in a slash has no file name and is not looked up. The resource name is
        // rebuilt from its parts, with the dot left out when there is no suffix: "logo.v2.png"
        // splits into "logo.v2" and "png" and comes back whole.
        if (!named.exists() && !named.fileName().isEmpty() && !qz::paths::resourcesDir().isEmpty()) {
            const QString type = named.suffix();
            const QString resource = qz::paths::resourcesDir() + u'/' + named.completeBaseName()
                                     + (type.isEmpty() ? QString() : QStringLiteral(".") + type);
            if (QFileInfo::exists(resource)) {
                filePath = resource;
                shownPath = resource;
            }
        }
        // For a path written with a tilde, mid(2) drops the leading "~/": "~/Pictures/a.png"
        // becomes "Pictures/a.png" below the Data folder of the application's container.
        const QString containerPath = qz::paths::expandTilde(
            QStringLiteral("~/Library/Containers/") + applicationID + QStringLiteral("/Data/") + shownPath.mid(2));

        if (QFileInfo::exists(filePath) || QFileInfo::exists(containerPath)) {
            const QString attachmentName = QFileInfo(filePath).fileName();
            const QString pathLine = QString::asprintf("%ls %ls<br>", qUtf16Printable(textToHTMLEntity(shownPath)),
                                                       qUtf16Printable(knockout));
            // Without a place for attachments the file is not opened at all; its path is the whole
            // answer.
            if (m_technical || !m_properties) {
                m_page += pathLine;
                return;
            }
            // Only bounded regular files are read: a device, a pipe or a kernel file named by a
            // document would never end.
            QString readError;
            // Any failure to read falls back to the path line, so the reader still sees which
            // graphic the item names.
            const std::optional<QByteArray> read = qz::files::readBoundedFile(filePath, qz::files::kGraphicCap, &readError);
            if (!read) {
                QZ_LOG(lcSummary) << QStringLiteral("Summary: %1").arg(readError);
                m_page += pathLine;
                return;
            }
            const QByteArray &data = *read;
            // Only pictures travel with the page: a path in a received document may name any file.
            if (!summary::decodesAsImage(data)) {
                QZ_LOG(lcSummary) << QStringLiteral("Summary: \"%1\" is not a picture; not attached").arg(filePath);
                m_page += pathLine;
                return;
            }
            // The map key and the cid reference below come from the same name, which is how the
            // image tag finds its bytes.
            attach(data, attachmentName);
            m_page += QString::asprintf("<br>Graphic: %ls %ls<br><img src='%ls' width=600>",
                                        qUtf16Printable(textToHTMLEntity(shownPath)), qUtf16Printable(knockout),
                                        qUtf16Printable(summary::cidReference(attachmentName)));
            return;
        }
    } else if (storedPath.isValid()) {
        QZ_LOG(lcSummary) << QStringLiteral("Summary: \"%1\" is not a path").arg(kWmkItemGraphicsPath);
    }

    if (m_embedded) {
        if (m_kind == WatermarkTypeQRCode) {
            m_page += QString::asprintf("Graphic imbedded. %ls<br>QR Code Text:\"%ls\"<br>", qUtf16Printable(knockout),
                                        qUtf16Printable(escaped(item.value(kWmkItemTextUTF8))));
        } else {
            m_page += QString::asprintf("Graphic imbedded. %ls<br>", qUtf16Printable(knockout));
        }
        return;
    }

    const QString shown = escaped(storedPath);
    m_page += m_technical
        ? QString::asprintf("Graphic: %ls %ls<font color=red>Missing</font><br>", qUtf16Printable(shown),
                            qUtf16Printable(knockout))
        : QString::asprintf("<br>Graphic: %ls %ls<font color=red>Missing</font><br>", qUtf16Printable(shown),
                            qUtf16Printable(knockout));
}

// Prefers the styled text, which also supplies font names, and writes no line when neither form
// yields text. An empty styled text is still a text and prints as a pair of quotes.
void SummaryPage::appendTextLine(const QVariantMap &item)
{
    std::optional<QString> text;
    const std::optional<qz::AttributedString> styled = DrawWatermarkAttrText::copyAsAttributeTextValue(item);
    if (styled) {
        m_fonts += fontList(*styled);
        text = styled->string();
        m_lastText = text;
    } else {
        QZ_LOG(lcSummary) << QStringLiteral("ios? - badly encoded text");
    }

    if (!m_lastText) {
        const QString plainKey = QStringLiteral("%1_UTF8TEXT").arg(kLTViewWmkPropertyText);
        if (item.contains(plainKey)) {
            m_lastText = describeObject(item.value(plainKey));
            text = m_lastText;
        }
    }

    if (text) {
        // Both sources are unescaped up to here, so this is the one place where the text is
        // escaped; doing it earlier as well would show "&amp;" to the reader.
        const QString shown = textToHTMLEntity(*text);
        m_page += m_technical ? QString::asprintf("Text: '%ls'<br>", qUtf16Printable(shown))
                              : QString::asprintf("<br>Text: '%ls'<br>", qUtf16Printable(shown));
    }
}

void SummaryPage::appendBorderLines(const QVariantMap &item)
{
    const double width = DrawItemValue::number(item, borderkeys::lineWidth);
    // The border types with lines of their own are 0, 1 and 3. For other values only the inset,
    // written after the switch, appears.
    switch (DrawItemValue::integer(item, borderkeys::borderTypeInd)) {
    case 0:
        m_page += QString::asprintf("<br>Solid Border<br>Frame Color: %ls, width %.2f ",
                                    qUtf16Printable(printable(getHTMLColorSpanStr(borderkeys::lineColorStart, item))),
                                    width);
        // The stored accent width is printed doubled: 1.5 appears as "Size 3.00".
        if (DrawItemValue::boolean(item, borderkeys::cornerAcent)) {
            m_page += QStringLiteral("<br>Corner Accent: <br>");
            m_page += QString::asprintf(
                "&nbsp;&nbsp;&nbsp;&nbsp;Color: %ls, Size %.2f ",
                qUtf16Printable(printable(getHTMLColorSpanStr(borderkeys::cornerAcentColor, item))),
                2 * DrawItemValue::number(item, borderkeys::acentWidth));
        }
        break;
    case 1:
        m_page += QStringLiteral("<br>Bitmap Border ");
        break;
    // The vector border prints the colour under the corner accent key as its fill, so that one key
    // has two meanings depending on the border type.
    case 3:
        m_page += QString::asprintf(
            "<br>Vector Border<br>&nbsp;&nbsp;&nbsp;&nbsp;Line/Stroke color: %ls, width "
            "%.2f<br>&nbsp;&nbsp;&nbsp;&nbsp;Fill Color: %ls ",
            qUtf16Printable(printable(getHTMLColorSpanStr(borderkeys::lineColorStart, item))), width,
            qUtf16Printable(printable(getHTMLColorSpanStr(borderkeys::cornerAcentColor, item))));
        break;
    default:
        break;
    }
    m_page += QString::asprintf("<br>Border Inset %.2f ", DrawItemValue::number(item, summarykeys::textPadding));
}

void SummaryPage::appendMetadataLines(const QVariantMap &item)
{
    // Each format takes exactly one %ls, and the table order is the order on the page. The keys
    // are held by address and read when the lines are printed, so a new tag needs only a new row.
    static const std::pair<const char *, const QString *> lines[] = {
        {"&nbsp;&nbsp;Title/Object: %ls<br>", &qz::kCGImagePropertyIPTCObjectName},
        {"&nbsp;&nbsp;Headline: %ls<br>", &qz::kCGImagePropertyIPTCHeadline},
        {"&nbsp;&nbsp;Author: %ls<br>", &kAuthorTag_iOSMetaData},
        {"&nbsp;&nbsp;Copyright: %ls<br>", &kCopyrightTag_iOSMetaData},
        {"&nbsp;&nbsp;Keyword(s): %ls<br>", &kKeywordTag_iOSMetaData},
        {"&nbsp;&nbsp;Comments(s): %ls<br>", &kCommentTag_iOSMetaData},
        {"&nbsp;&nbsp;City: %ls<br>", &kCityTag_iOSMetaData},
        {"&nbsp;&nbsp;State/Provice: %ls<br>", &kStateTag_iOSMetaData},
        {"&nbsp;&nbsp;Country: %ls<br>", &kCountryTag_iOSMetaData},
    };
    m_page += QStringLiteral("EXIF Metadata: <br>");
    for (const auto &[format, key] : lines) {
        // A tag the item lacks gets no line, rather than a label with nothing behind it.
        if (item.contains(*key))
            m_page += QString::asprintf(format, qUtf16Printable(escaped(item.value(*key))));
    }
}

void SummaryPage::appendCrossingLines(const QVariantMap &item)
{
    // The two templates are tested separately, so an item with both set prints both lines.
    if (DrawItemValue::integer(item, xlinekeys::XLineTemplate) != 0)
        m_page += QStringLiteral("x Line drawn <br>");
    if (DrawItemValue::integer(item, xlinekeys::PlusLineTemplate) != 0)
        m_page += QStringLiteral("+ Line drawn <br>");
    // The unit applies to the three spaces below; the line thickness is printed in pixels
    // whichever unit is stored.
    const QString unit = DrawItemValue::integer(item, kLTViewWmkPropertyLocationUnits) != 0 ? QStringLiteral("pixels")
                                                                                           : QStringLiteral("%");
    m_page += QString::asprintf("Boarder: %0.2f %ls<br>", DrawItemValue::number(item, xlinekeys::bSpace),
                                qUtf16Printable(unit));
    m_page += QString::asprintf("Horizonal space: %0.2f %ls<br>", DrawItemValue::number(item, xlinekeys::hSpace),
                                qUtf16Printable(unit));
    m_page += QString::asprintf("Vertical space %0.2f %ls<br>", DrawItemValue::number(item, xlinekeys::vSpace),
                                qUtf16Printable(unit));
    m_page += QString::asprintf("<br>Line Color: %ls, Thickness %.2f pixels",
                                qUtf16Printable(printable(getHTMLColorSpanStr(xlinekeys::lineColorStart, item))),
                                DrawItemValue::number(item, xlinekeys::lineWidth));
}

void SummaryPage::appendBackgroundAndFrameLines(const QVariantMap &item)
{
    const std::optional<QString> background = getHTMLColorSpanStr(kLTViewWmkPropertyBackgroundColor, item);
    // An archived background that is transparent or unreadable drops the whole line. The frame
    // below uses printable instead, because its line also carries thickness and radius.
    if (background)
        m_page += QString::asprintf("<br>Background Color: %ls ", qUtf16Printable(*background));
    const double thickness = DrawItemValue::number(item, kLTViewWmkPropertyFrameThickness);
    // A thickness of zero means there is no frame to describe, so its colour and radius are left
    // out too.
    if (thickness != 0) {
        m_page += QString::asprintf("<br>Frame Color: %ls, Thickness %.2f, Radius %.2f ",
                                    qUtf16Printable(printable(getHTMLColorSpanStr(kLTViewWmkPropertyFrameColor, item))),
                                    thickness, DrawItemValue::number(item, kLTViewWmkPropertyCornerRadius));
    }
}

// Writes the fonts in use and, below them, those not installed. The names are sorted and made
// unique first, and the missing ones are a subset of that same list.
void SummaryPage::appendFontsBlock()
{
    QStringList names = m_fonts;
    // The sort ignores case but the test for repeats does not, so "Arial" and "arial" both stay,
    // next to each other in the order they were met.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QStringList used;
    QSet<QString> seen;
    for (const QString &name : std::as_const(names)) {
        // Names are compared by their last path component, which for a font name is the whole name.
        const QString key = name.section(u'/', -1);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        used.append(name);
    }
    const QSet<QString> missing = fontsMissing(QSet<QString>(used.cbegin(), used.cend()));

    // The CSS escape comes before the attribute escape, since a browser undoes them in the
    // opposite order. In the other order, the "&" and ";" of a character reference would
    // themselves become CSS escapes. The visible name is element text and needs only
    // textToHTMLEntity.
    const auto span = [](const QString &name) {
        return QString::asprintf("&nbsp;<span style=\"font-family:%ls\">%ls</span>, ",
                                 qUtf16Printable(qz::htmlAttributeText(qz::cssFontFamilyText(name))),
                                 qUtf16Printable(textToHTMLEntity(name)));
    };
    m_page += QStringLiteral("<b>Fonts used:</b><br>&nbsp;&nbsp;\n");
    for (const QString &name : std::as_const(used))
        m_page += span(name);
    if (!missing.isEmpty()) {
        m_page += QStringLiteral("<br><br><b>Fonts missing:</b><br>&nbsp;&nbsp;\n");
        // Walks the sorted list and not the set, because a QSet has no fixed order and the page
        // could differ between runs.
        for (const QString &name : std::as_const(used)) {
            if (missing.contains(name))
                m_page += span(name);
        }
    }
    m_page += QStringLiteral("<br>");
}

} // namespace

QString createHTML(const QVariantMap &document, QVariantMap *properties, bool technical)
{
    return SummaryPage(document, properties, technical).build();
}

// Appends the top of the page to the text already there. The values are escaped as they are
// fetched, so the lines below insert them as they are and must not escape them again.
void appendHeader(const QVariantMap &document, QString &page, bool technical)
{
    const QString date = document.contains(kWmkDocLastModified) ? escaped(document.value(kWmkDocLastModified))
                                                                 : QStringLiteral("N/A");
    // Only a true boolean counts as locked; a stored number 1 or the text "true" shows "No".
    const QVariant readOnly = document.value(kWmkDocReadOnly);
    const QString locked = readOnly.typeId() == QMetaType::Bool && readOnly.toBool() ? QStringLiteral("Yes")
                                                                                      : QStringLiteral("No");
    const QString software = document.contains(kWmkDocSoftware) ? escaped(document.value(kWmkDocSoftware))
                                                                 : QStringLiteral("N/A");
    const QString system = document.contains(kWmkDocSoftwareOS) ? escaped(document.value(kWmkDocSoftwareOS))
                                                                 : QStringLiteral("N/A");
    // Has no "N/A" like the fields above: an absent version goes through describeObject as an
    // invalid value.
    const QString version = escaped(document.value(kWmkDocVersion));

    if (technical) {
        page += QString::asprintf("<b>Watermark technical summary:</b><br><br><small>Created in: %ls (%ls, Format: "
                                  "%ls)</small><br>",
                                  qUtf16Printable(software), qUtf16Printable(system), qUtf16Printable(version));
        page += QString::asprintf("Modified: %ls<br>Locked: %ls", qUtf16Printable(date), qUtf16Printable(locked));
        return;
    }

    // A document without a name shows an empty title.
    const QString name = document.contains(kWmkDocName) ? escaped(document.value(kWmkDocName)) : QString();
    page += QStringLiteral("<h2 >Watermark Name: ") + name + QStringLiteral("</h2>\n");
    page += QStringLiteral("<h3>Description:</h3>");
    page += QString::asprintf("Locked: %ls<br>", qUtf16Printable(locked));
    page += QString::asprintf("Last Modified: %ls<br>", qUtf16Printable(date));
    page += QString::asprintf("Created in: %ls<br>", qUtf16Printable(software));
    page += QString::asprintf("Operating System: %ls<br>", qUtf16Printable(system));
    // The id line is left out when there is no id, unlike the fields that fall back to "N/A".
    if (document.contains(kWmkDocID))
        page += QString::asprintf("Unique id: %ls<br>", qUtf16Printable(escaped(document.value(kWmkDocID))));
    page += QString::asprintf("Format Version: %ls", qUtf16Printable(version));
}

// The range is tested on the 64-bit value, before the cast. Otherwise 4294967297 would narrow to 1
// and be given the name of that kind.
QString getWatermarkName(qint64 kind)
{
    if (kind < 1 || kind > 13)
        return QString();
    return DrawLocationNames::getNameForiOSType(int(kind));
}

// The list ends at the first run without a font or with an empty name: runs with fonts A, none and
// B give only A. A font used by several runs is listed once for each.
QStringList fontList(const qz::AttributedString &text)
{
    QStringList names;
    for (const qz::TextRun &run : text.runs()) {
        if (!run.attributes.font || run.attributes.font->postScriptName.isEmpty())
            break;
        names.append(run.attributes.font->postScriptName);
    }
    return names;
}

// Names are compared exactly, case included, so a name that differs from the installed one only in
// case is reported as missing.
QSet<QString> fontsMissing(const QSet<QString> &fontNames)
{
    const QStringList installed = qz::fonts::installedPostScriptNames();
    const QSet<QString> installedSet(installed.cbegin(), installed.cend());
    QSet<QString> missing;
    for (const QString &name : fontNames) {
        if (!installedSet.contains(name))
            missing.insert(name);
    }
    return missing;
}

// Gives the plain text of a value that may be a string, archived bytes or an attributed string.
// Fonts are appended to the caller's list and only for the last two; failures return a null string
// and leave the list as it was.
QString QzkExtractText(const QVariant &value, QStringList &fonts)
{
    if (!value.isValid() || value.isNull()) {
        QZ_LOG_IF(qz::DebugGeneral, lcSummary) << QStringLiteral("QzkExtractText: no text");
        return QString();
    }
    if (value.typeId() == QMetaType::QString)
        return value.toString();

    std::optional<qz::AttributedString> text;
    if (value.typeId() == QMetaType::QByteArray) {
        QString error;
        text = qz::typedstream::unarchiveAttributedString(value.toByteArray(), &error);
        if (!text) {
            QZ_LOG(lcSummary) << QStringLiteral("QzkExtractText: unreadable text data: %1").arg(error);
            return QString();
        }
    } else if (value.canConvert<qz::AttributedString>()) {
        text = value.value<qz::AttributedString>();
    } else {
        QZ_LOG(lcSummary) << QStringLiteral("QzkExtractText: %1 is not text").arg(QString::fromLatin1(value.typeName()));
        return QString();
    }
    fonts += fontList(*text);
    QZ_LOG_IF(qz::DebugGeneral, lcSummary) << QStringLiteral("QzkExtractText: %1").arg(text->description());
    return text->string();
}

// Passing a map with the technical flag off is what makes createHTML attach pictures. The page
// must be built first, because the attachments are read back from the map it fills.
HTMLSummaryPage createHTMLPreviewPage(const QVariantMap &document)
{
    QVariantMap properties;
    HTMLSummaryPage page;
    page.html = createHTML(document, &properties, false);
    page.attachments = attachmentsFromProperties(properties);
    return page;
}

// Works on a copy of the page and replaces each quoted reference wherever it occurs, so a graphic
// shown by two items is served by one file.
QString htmlWithAttachmentFiles(const QString &html, const QList<HTMLSummaryAttachment> &attachments)
{
    QString page = html;
    for (const HTMLSummaryAttachment &attachment : attachments) {
        // The file name becomes a relative address: percent-encoded, so "#", "?" or "%" stay part of it.
        const QString address = QString::fromLatin1(QUrl::toPercentEncoding(attachment.fileName));
        // The quotes are part of the search text, so a reference that is merely the start of a
        // longer one is not touched. Percent-encoding also turns an apostrophe in the file name
        // into "%27", which keeps it from ending the attribute.
        page.replace(u'\'' + summary::cidReference(attachment.name) + u'\'', u'\'' + address + u'\'');
    }
    return page;
}

} // namespace qz
