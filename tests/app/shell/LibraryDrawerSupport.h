#pragma once

// The library drawer of a main window as the application opens it: its thumbnail drawn by the
// preview path the application installs, the drawer open beside a window large enough to show
// it, and one watermark of the list selected.

#include "app/library/DrawerControllerWmk.h"

#include <QString>

#include <memory>

namespace qz::shell {
class MainViewController;
}

namespace qz::test {

std::unique_ptr<qz::shell::DrawerControllerWmk> openLibraryDrawerOn(qz::shell::MainViewController &controller,
                                                                    const QString &watermarkId);

} // namespace qz::test
