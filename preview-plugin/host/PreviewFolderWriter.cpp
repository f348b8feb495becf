/*
 * Puts a page and its pictures into one folder so that the page can address them by plain file
 * name. write() creates the folder, resolves its real path, settles the names, writes the
 * attachments through writeFile() and then the page with its addresses rewritten. writeFile()
 * depends on the canonical folder that write() stores first, and it records the page path once the
 * page itself has been written.
 */
#include "preview-plugin/host/PreviewFolderWriter.h"

#include "engine/summary/HTMLSummary.h"
#include "platform/core/FileWriting.h"
#include "platform/core/PathSanitizer.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <utility>

using namespace qz;

namespace qz::preview {

const QString PreviewFolderWriter::kPageName = QStringLiteral("index.html");

PreviewFolderWriter::PreviewFolderWriter(QString folder) : m_folder(std::move(folder)) {}

bool PreviewFolderWriter::write(const QString &html, QList<qz::HTMLSummaryAttachment> attachments, QString *error)
{
    if (!QDir().mkpath(m_folder) || !QFileInfo(m_folder).isDir()) {
        *error = QStringLiteral("cannot create the folder %1").arg(m_folder);
        return false;
    }
    // Resolved after mkpath(), since Qt returns an empty canonical path for a folder that does not
    // exist.
    m_canonicalFolder = QFileInfo(m_folder).canonicalFilePath();

    // The page keeps its name: an attachment of the same name moves aside.
    QSet<QString> taken{kPageName};
    // All names are gathered before any is changed, so a new name cannot collide with an
    // attachment later in the list. Lower case makes "Index.html" and "index.html" count as one
    // name.
    for (const qz::HTMLSummaryAttachment &attachment : std::as_const(attachments))
        taken.insert(attachment.fileName.toLower());
    for (qz::HTMLSummaryAttachment &attachment : attachments) {
        if (attachment.fileName.compare(kPageName, Qt::CaseInsensitive) != 0)
            continue;
        const QFileInfo name(attachment.fileName);
        QString candidate;
        // "index.html" becomes "index-2.html", or "index-3.html" when "index-2.html" is already
        // taken.
        for (int n = 2; candidate.isEmpty() || taken.contains(candidate.toLower()); ++n)
            candidate = QStringLiteral("%1-%2.%3").arg(name.completeBaseName()).arg(n).arg(name.suffix());
        taken.insert(candidate.toLower());
        attachment.fileName = candidate;
    }

    for (const qz::HTMLSummaryAttachment &attachment : std::as_const(attachments)) {
        if (!writeFile(attachment.fileName, attachment.data, error))
            return false;
    }
    // Written last, so a failed attachment leaves no new page that refers to it. The renamed
    // attachments are passed on, which gives the page the new names.
    return writeFile(kPageName, qz::htmlWithAttachmentFiles(html, attachments).toUtf8(), error);
}

bool PreviewFolderWriter::writeFile(const QString &name, const QByteArray &bytes, QString *error)
{
    const QString target = m_canonicalFolder + u'/' + name;
    // A name that sanitising would alter is refused, not corrected: a corrected name would no
    // longer match the address in the page.
    if (name != qz::paths::safeFileName(name, QString()) || !qz::paths::isInsideAny(target, {m_canonicalFolder})
        || QFileInfo(target).absolutePath() != m_canonicalFolder) {
        *error = QStringLiteral("refusing to write \"%1\": not a plain file name inside %2").arg(name, m_canonicalFolder);
        return false;
    }

    // Never through a link, a pipe or a folder at the name (files::writeFile): the page is refused.
    QString reason;
    if (!qz::files::writeFile(target, bytes, &reason)) {
        *error = QStringLiteral("cannot write %1: %2").arg(target, reason);
        return false;
    }
    if (name == kPageName)
        m_pagePath = target;
    return true;
}

} // namespace qz::preview
