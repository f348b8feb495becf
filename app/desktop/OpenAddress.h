#pragma once

// Opens an address in the user's browser (or a file or folder in its application) through the
// desktop's opener, xdg-open, run with the address as its one argument; where it cannot be started,
// through Qt's desktop services. Answers whether an opener was started.

#include <QUrl>

namespace qz::shell {

bool openAddress(const QUrl &url);

} // namespace qz::shell
