#pragma once

// Writes a preview page and its attachments into one folder: each attachment under its file name,
// then the page as "index.html" with every "cid:" address of an attachment replaced by the
// attachment's file name.
//
// Attachment names come from documents. A name is written only when it is a plain, visible file name
// whose file lies directly inside the folder; anything else refuses the whole page. Existing files of
// the same names are replaced; a link, a pipe or a folder at a name is never written through and
// refuses the page (platform/core/FileWriting.h).

#include "engine/summary/HTMLSummaryAttachments.h"

#include <QList>
#include <QString>

namespace qz::preview {

class PreviewFolderWriter
{
public:
    static const QString kPageName;

    explicit PreviewFolderWriter(QString folder);

    // Creates the folder when needed and writes the attachments and the page. False, with the reason
    // in *error, when anything cannot be written; files written before the failure stay.
    bool write(const QString &html, QList<qz::HTMLSummaryAttachment> attachments, QString *error);

    // The page's path once written.
    QString pagePath() const { return m_pagePath; }

private:
    bool writeFile(const QString &name, const QByteArray &bytes, QString *error);

    QString m_folder;
    QString m_canonicalFolder;
    QString m_pagePath;
};

} // namespace qz::preview
