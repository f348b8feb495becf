/*
 * Binds drawer kinds of the item driver to their concrete classes through lambdas that capture
 * nothing, so a driver can keep them for any length of time, and each call makes a new drawer that
 * the caller owns.
 */
#include "engine/drawing/StandardDrawerFactories.h"

#include "engine/drawing/GraphicDraw.h"
#include "engine/drawing/TextDraw.h"
#include "engine/drawing/XLineDraw.h"
#include "engine/drawing/arcTextDraw.h"
#include "engine/drawing/barTextDraw.h"
#include "engine/drawing/borderDraw.h"

namespace qz {

ItemDrawingDriver::DrawerFactories standardDrawerFactories()
{
    ItemDrawingDriver::DrawerFactories factories;
    factories.text = [] { return std::make_unique<TextDraw>(); };
    factories.graphic = [] { return std::make_unique<GraphicDraw>(); };
    factories.border = [] { return std::make_unique<borderDraw>(); };
    factories.xLine = [] { return std::make_unique<XLineDraw>(); };
    factories.bar = [] { return std::make_unique<barTextDraw>(); };
    factories.arc = [] { return std::make_unique<arcTextDraw>(); };
    return factories;
}

} // namespace qz
