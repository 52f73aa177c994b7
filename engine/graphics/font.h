// The game's typeface: Latin and Cyrillic, falling back on a Chinese one. Lengths are in ems, so
// they are multiplied by the text's size, and a layout is the same in every window. Main thread.
#pragma once

#include <memory>

#include "engine/graphics/bitmap.h"
#include "engine/scene/geometry.h"

namespace engine {

enum class FontWeight { Regular, Bold };

struct Glyph {
  // Null for a character without ink.
  std::shared_ptr<const Bitmap> bitmap;
  // From the pen's place on the baseline.
  Rect rect;
};

class Font {
 public:
  // Text looks centred on the middle of its capitals.
  static constexpr float kCapHeight = 0.78F;
  static constexpr float kLineHeight = 1.3F;

  static float Advance(char32_t character, FontWeight weight);
  // Added to the advance of `left`.
  static float Kerning(char32_t left, char32_t right, FontWeight weight);
  static const Glyph& Rasterize(char32_t character, FontWeight weight, int pixelsPerEm);
};

}  // namespace engine
