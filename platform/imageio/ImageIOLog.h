#pragma once

// The image layer's log category, "quazel.platform.imageio".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcImageIO)
