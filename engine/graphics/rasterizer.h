// Turns draw commands into pixels with smooth edges. Any thread.
#pragma once

#include <vector>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/renderer.h"

namespace engine {

// The pixels of `target`, which stands for the window, that a rectangle of the window touches.
PixelRect PixelsOf(const Rect& rect, const Bitmap& target);

// Paints `area` anew, on black.
void Rasterize(const DrawList& list, const PixelRect& area, Bitmap& target);
// Paints the areas anew, on black, all at once; areas that overlap are painted as the rectangle
// around them. Gives the areas painted, which share no pixel.
std::vector<PixelRect> Rasterize(const DrawList& list, const std::vector<PixelRect>& areas,
                                 Bitmap& target);

}  // namespace engine
