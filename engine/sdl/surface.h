// The way between SDL's surfaces and bitmaps. Any thread.
#pragma once

#include <memory>

#include "engine/graphics/bitmap.h"

struct SDL_Surface;

namespace engine {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const;
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Both throw when SDL is out of memory.
Bitmap ToBitmap(SDL_Surface& surface);
// The surface borrows the bitmap's pixels, and is only read.
Surface ViewOf(const Bitmap& bitmap);

}  // namespace engine
