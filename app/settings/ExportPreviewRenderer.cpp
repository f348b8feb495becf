/*
 * Keeps the process's one preview call in a function-local static, made at first use and empty
 * until a renderer is installed.
 */
#include "app/settings/ExportPreviewRenderer.h"

namespace qz {

namespace {

ExportPreviewRenderer &installed()
{
    static ExportPreviewRenderer renderer;
    return renderer;
}

} // namespace

void setExportPreviewRenderer(ExportPreviewRenderer renderer)
{
    installed() = std::move(renderer);
}

const ExportPreviewRenderer &exportPreviewRenderer()
{
    return installed();
}

} // namespace qz
