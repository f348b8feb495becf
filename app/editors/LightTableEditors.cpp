/*
 * Holds the one function that makes light-table editors and finds the editors on screen. No list
 * of editors is kept: each search goes through the application's top-level windows afresh, so a
 * closed window needs no unregistering. setMaker must run before newEditor can make anything.
 */
#include "app/editors/LightTableEditors.h"

#include "app/editors/EditorsLog.h"
#include "app/editors/LightTableEditor.h"

#include <QApplication>
#include <QWidget>

namespace qz::editors {

namespace {
LightTableEditors::Maker &maker()
{
    // Built at first use, so setMaker() works even during another file's static initialisation.
    static LightTableEditors::Maker registered;
    return registered;
}
} // namespace

void LightTableEditors::setMaker(Maker newMaker)
{
    maker() = std::move(newMaker);
}

bool LightTableEditors::isAvailable()
{
    return bool(maker());
}

LightTableEditor *LightTableEditors::newEditor()
{
    if (!maker()) {
        QZ_LOG(lcEditors) << QStringLiteral("light-table editor not available");
        return nullptr;
    }
    return maker()();
}

QList<LightTableEditor *> LightTableEditors::openEditors()
{
    QList<LightTableEditor *> editors;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible())
            continue;
        if (auto *editor = dynamic_cast<LightTableEditor *>(window))
            editors.append(editor);
    }
    return editors;
}

LightTableEditor *LightTableEditors::findOpenEditor(const QString &identifier)
{
    // An editor of a new watermark has an empty activeWkUID, which an empty identifier would
    // match.
    if (identifier.isEmpty())
        return nullptr;
    const QList<LightTableEditor *> editors = openEditors();
    for (LightTableEditor *editor : editors) {
        if (editor->activeWkUID() == identifier)
            return editor;
    }
    return nullptr;
}

} // namespace qz::editors
