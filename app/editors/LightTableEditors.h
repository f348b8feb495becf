#pragma once

// The factory of light-table editor windows and the finder of the open ones. The light-table
// window registers its maker at start-up (setMaker); until then nothing can make one, and
// newEditor logs "light-table editor not available" and answers null. Tests register a stand-in.
// Main thread only.

#include <QList>
#include <QString>

#include <functional>

namespace qz::editors {

class LightTableEditor;

class LightTableEditors
{
public:
    LightTableEditors() = delete;

    // Makes a new editor whose window is built but not shown. The window owns itself (it is
    // deleted when it closes, or lives on hidden: the maker's choice).
    using Maker = std::function<LightTableEditor *()>;

    // Registers the maker, replacing an earlier one; an empty maker removes it.
    static void setMaker(Maker maker);
    static bool isAvailable();

    // A new editor from the maker; null (with the log line) when none is registered.
    static LightTableEditor *newEditor();
    // The editors whose windows are open (visible top-level windows), front-most order not implied.
    static QList<LightTableEditor *> openEditors();
    // The open editor whose activeWkUID is the identifier; null when none (or the identifier is
    // empty).
    static LightTableEditor *findOpenEditor(const QString &identifier);
};

} // namespace qz::editors
