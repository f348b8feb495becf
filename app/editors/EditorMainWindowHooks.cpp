/*
 * Keeps the hooks in one function-local static, made empty on first use; a caller can later put
 * back the set that setEditorMainWindowHooks returned.
 */
#include "app/editors/EditorMainWindowHooks.h"

#include <utility>

namespace qz::editors {

namespace {
EditorMainWindowHooks &installed()
{
    static EditorMainWindowHooks hooks;
    return hooks;
}
} // namespace

EditorMainWindowHooks setEditorMainWindowHooks(EditorMainWindowHooks hooks)
{
    return std::exchange(installed(), std::move(hooks));
}

const EditorMainWindowHooks &editorMainWindowHooks()
{
    return installed();
}

} // namespace qz::editors
