// The release notes of the update check: a web page fetched, cut to its main part and read as
// plain text.

#include "app/update/BoundedFetch.h"
#include "app/update/UpdateLog.h"
#include "app/update/VZVersionCheckObject.h"

#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace qz::shell {

namespace {

// A document that loads nothing a page names: no images, no style sheets.
class ResourceFreeDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

QString listMarker(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("•");
    case QTextListFormat::ListCircle:
        return QStringLiteral("◦");
    case QTextListFormat::ListSquare:
        return QStringLiteral("▪");
    default:
        return list->itemText(block);
    }
}

// The page's text, a line per paragraph; a list item starts with a tab, its marker and a tab.
QString plainTextOf(const QString &html)
{
    ResourceFreeDocument document;
    document.setHtml(html);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        line.replace(QChar::LineSeparator, u'\n');
        line.replace(QChar::Nbsp, u' ');
        if (block.textList())
            line.prepend(u'\t' + listMarker(block) + u'\t');
        lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace

std::optional<QString> VZVersionCheckObject::createTextChangeLog(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        QZ_LOG(lcUpdate) << QStringLiteral("Update check: the release notes address is not http or https (%1); it is not read")
                               .arg(url.scheme());
        m_updateChangeLog.clear();
        return std::nullopt;
    }
    const FetchResult fetched = fetchBounded(url, m_fetchLimits);
    if (!fetched.data || fetched.data->isEmpty()) {
        if (!fetched.error.isEmpty())
            QZ_LOG(lcUpdate) << QStringLiteral("Update check: release notes: %1").arg(fetched.error);
        m_updateChangeLog.clear();
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString notes = decoder(*fetched.data);
    m_updateChangeLog = notes;

    // The main part of the page: its head, then everything from the second container on.
    const QString body = QStringLiteral("<body>");
    const QString container = QStringLiteral("<div class=\"container\">");
    const qsizetype bodyAt = notes.indexOf(body);
    const qsizetype firstContainer = notes.indexOf(container);
    if (bodyAt >= 0 && firstContainer >= 0) {
        const qsizetype secondContainer =
            QStringView(notes).left(notes.size() - 1).indexOf(container, firstContainer + container.size());
        if (secondContainer >= 0)
            notes = notes.left(bodyAt + body.size()) + notes.mid(secondContainer);
    }
    const qsizetype footerAt = notes.indexOf(QStringLiteral("<footer"));
    const qsizetype footerEnd = notes.indexOf(QStringLiteral("</footer>"));
    if (footerAt >= 0 && footerEnd >= footerAt)
        notes.remove(footerAt, footerEnd + qsizetype(strlen("</footer>")) - footerAt);

    if (decoder.hasError()) {
        QZ_LOG(lcUpdate) << QStringLiteral("Error change log html");
        m_updateChangeLog = notes;
        return std::nullopt;
    }
    QString text = plainTextOf(notes);
    text.replace(QStringLiteral("\t•\t- "), QStringLiteral("• "));
    text.replace(QStringLiteral("- "), QStringLiteral("• "));
    text.replace(QStringLiteral("2017"), QStringLiteral(" 2017"));
    if (text.size() > 1000)
        text = text.left(1000) + QStringLiteral("...\n");
    m_updateChangeLog = text;
    return text;
}

} // namespace qz::shell
