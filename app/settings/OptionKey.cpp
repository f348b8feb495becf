/*
 * Answers from an installed query if there is one, otherwise from the system's keyboard state.
 */
#include "app/settings/OptionKey.h"

#include <QGuiApplication>

namespace qz {

namespace {

std::function<bool()> &query()
{
    static std::function<bool()> installed;
    return installed;
}

} // namespace

bool optionKeyDown()
{
    if (query())
        return query()();
    // Without a GUI application there is no keyboard to ask.
    if (!qGuiApp)
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void setOptionKeyQuery(std::function<bool()> installed)
{
    query() = std::move(installed);
}

} // namespace qz
