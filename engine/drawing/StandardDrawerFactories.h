#pragma once

// The drawer factories of the item driver for the drawers this library provides, for the
// renderer and the editors to build their drivers with:
//
//   ItemDrawingDriver driver(standardDrawerFactories());
//
// A kind whose drawer is not provided here keeps an empty factory (the driver logs and leaves
// such items undrawn).

#include "engine/drawing/ItemDrawingDriver.h"

namespace qz {

ItemDrawingDriver::DrawerFactories standardDrawerFactories();

} // namespace qz
