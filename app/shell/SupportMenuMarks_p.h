#pragma once

// Shared by the two halves of qzProcessSupportMenus.

#include <QString>

class QAction;
class QElapsedTimer;
class QMenu;
class QObject;

namespace qz::shell {

class SupportMenuTarget;

// Marks the entries a text-menu build added to the pop-up's own menu, so the next build replaces
// them instead of adding them again.
inline constexpr const char *kLibraryEntryProperty = "qzSupportLibraryEntry";
// The whole plain text a saved-text item stands for (its title is shown on one line).
inline constexpr const char *kPlainTitleProperty = "qzPlainTitle";

// Takes the item out of the menu and deletes it when the menu owns it (a submenu with its item).
void removeMenuAction(QMenu *menu, QAction *action);
void markLibraryEntry(QAction *action);
// A text as a menu title: on one line, "&" shown rather than taken as a mnemonic.
QString menuTitle(QString text);
// What an item's connection to the target lives as long as: the target when it is an object.
QObject *targetContext(SupportMenuTarget *target, QAction *action);
// Seconds as the timing lines print them ("%4.3f").
QString elapsedText(const QElapsedTimer &clock);

} // namespace qz::shell
