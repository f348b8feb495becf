#pragma once

// The scripting command that exports every saved watermark as a watermark file (".qzk4") into a
// folder: the direct parameter, an absolute path or one from "~/", or "~/desktop/qzk4" (the desktop
// folder, whatever the case of its name, plus "qzk4"). The list is read from the stored preference file, as the settings object
// last wrote it. File names are the library's drag-out names of the watermarks (a watermark
// without a name is written under its identifier). The result sheet is queued on the main thread
// and the folder is shown in the file manager.

#include "app/scripting/ScriptCommand.h"

namespace qz::shell {

class exportCommand : public ScriptCommand
{
public:
    using ScriptCommand::ScriptCommand;

    // The default export folder, as logged.
    static const QString &rootPath();   // "~/desktop/qzk4"

    // 0; no value when the folder is not absolute (nor from "~/") or cannot be made (the script
    // error text is the reason).
    std::optional<int> performDefaultImplementation() override;

    // A folder text as a local path: a leading "~" is the home folder, "~/desktop" (any case) the
    // desktop folder.
    static QString expandedFolder(const QString &folder);

    // Writes every stored watermark into the folder (tilde already expanded) and queues the sheet.
    // Answers the sheet's message.
    static QString exportAllWatermarks(const QString &folder);

    // Shows the result sheet: "Exported all watermarks" with the message below and "OK".
    static void showAlertOnMainThread(const QString &message);

    // Writes the stored IPTC/XMP list as a set file: "IPTC Set.qzlkMetaSet" in an existing folder,
    // else the path's name with the extension "qzlkMetaSet" in its folder. True when written.
    static bool exportIPTC(const QString &path);
};

} // namespace qz::shell
