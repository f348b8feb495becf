#pragma once

// Called on the thread that draws a single-image preview, just before the watermark is drawn on
// the picture: tests hold the drawing back with it to see which thread does it and what the
// window does meanwhile. Set between previews; an empty function (the default) does nothing.

#include <functional>

namespace qz::pipeline {

using PreviewDrawHook = std::function<void()>;
void setPreviewDrawHook(PreviewDrawHook hook);
PreviewDrawHook previewDrawHook();

} // namespace qz::pipeline
