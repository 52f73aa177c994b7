// Turns draw commands into pixels with smooth edges. Any thread.
#pragma once

#include "engine/graphics/draw_list.h"
#include "engine/graphics/renderer.h"

namespace engine {

// The pixels of `target`, which stands for the window, that a rectangle of the window touches.
PixelRect PixelsOf(const Rect& rect, const Bitmap& target);

// Paints `area` anew, on black.
void Rasterize(const DrawList& list, const PixelRect& area, Bitmap& target);

}  // namespace engine
