// Pixels in memory, and the file formats that they come from and go to. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace engine {

// 0xAARRGGBB, with the colour already multiplied by the alpha.
using Pixel = std::uint32_t;

struct Bitmap {
  Bitmap() = default;
  Bitmap(int columns, int rows)
      : width(columns), height(rows), pixels(static_cast<std::size_t>(columns) * rows) {}

  // Row 0 is the top one.
  Pixel* Row(int y) { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; }
  const Pixel* Row(int y) const { return pixels.data() + static_cast<std::ptrdiff_t>(y) * width; }

  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
};

// Whole pixels of a bitmap, from its top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// These are written on the platform's libraries, in engine/sdl/.

inline constexpr int kMaxPictureSide = 4096;

// A JPEG or a PNG. Nothing for one that is damaged, cut short or larger than kMaxPictureSide.
std::optional<Bitmap> DecodePicture(base::ByteView file);
// `width` pixels wide, in the drawing's proportions. Throws FormatError.
Bitmap RasterizeSvg(std::string_view svg, int width);
base::Bytes EncodePng(const Bitmap& bitmap);
base::Bytes EncodeJpeg(const Bitmap& bitmap);

}  // namespace engine
