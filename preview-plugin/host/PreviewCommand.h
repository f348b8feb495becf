#pragma once

// quazel-preview FILE OUTDIR: the document preview of a watermark file, as the system's preview
// service would get it from the preview plug-in, written into a folder. See usageText() for the
// exit statuses.

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace qz::preview {

enum PreviewExitStatus {
    PreviewExitDone = 0,          // page written, or no preview for the file (the plug-in logs why)
    PreviewExitUsage = 1,         // wrong arguments
    PreviewExitNoPlugin = 2,      // the plug-in cannot be loaded or does not serve watermark files
    PreviewExitCannotWrite = 3,   // the folder or a file in it cannot be written
    PreviewExitBadReply = 4,      // the plug-in failed or answered something other than a page
};

QString usageText();

// Runs the command on its arguments (without the program name); messages go to out and err.
int runPreviewCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace qz::preview
