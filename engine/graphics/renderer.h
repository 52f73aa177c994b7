// Keeps a picture of the scene up to date, painting only what has changed. Main thread.
//
// The game shows two still pictures and a few small things that move, so the processor paints it:
// edges are exact at any size, and a window, a test and a screenshot get the very same pixels.
#pragma once

#include <vector>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/draw_list.h"

namespace engine {

class Renderer {
 public:
  // Makes the draw list of the scene as it is now. False when it would look as it did.
  bool Prepare();
  // Brings Picture() in line with that list, and gives the areas that were painted.
  std::vector<PixelRect> Paint();

  const Bitmap& Picture() const { return _picture; }

 private:
  bool IsResized() const;

  DrawList _prepared;
  DrawList _painted;
  Bitmap _picture;
};

}  // namespace engine
