/*
 * Opens a colour font once and turns its glyphs into cropped images on demand. Get loads a glyph
 * into the slot of the shared face, VisiblePart copies the pixels out, and the result is kept for
 * later calls. One lock covers both the face and the kept images.
 */
#include "tools/levels/glyphs.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>
#include <freetype/freetype.h>

namespace levels {
namespace {

// Some glyphs have stray, nearly clear pixels that would put them off centre.
constexpr uint32_t kFaintest = 24;

Image VisiblePart(const FT_Bitmap& bitmap) {
  const auto pixel = [&](int x, int y) {
    const unsigned char* bgra = bitmap.buffer + static_cast<ptrdiff_t>(y * bitmap.pitch + x * 4);
    return static_cast<uint32_t>(bgra[3]) << 24 | bgra[2] << 16 | bgra[1] << 8 | bgra[0];
  };
  const int columns = static_cast<int>(bitmap.width);
  const int rows = static_cast<int>(bitmap.rows);
  // The limits start crossed over, so the first visible pixel sets all four. If none is visible
  // they stay crossed, and the image becomes a single pixel.
  int left = columns - 1, top = rows - 1, right = 0, bottom = 0;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (pixel(x, y) >> 24 < kFaintest) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  Image image(std::max(right - left + 1, 1), std::max(bottom - top + 1, 1));
  for (int y = 0; y < image.height; ++y) {
    // The threshold only sets the crop; faint pixels inside it are copied too.
    for (int x = 0; x < image.width; ++x) image.At(x, y) = pixel(left + x, top + y);
  }
  return image;
}

}  // namespace

Glyphs::Glyphs(const std::filesystem::path& font) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
  // Owned before the font is opened, so the library is released when the checks below throw.
  // Releasing it also frees the face.
  _library.reset(library, FT_Done_FreeType);
  // The order matters: the face can be asked about colour only once it is open. Colour bitmaps
  // come in fixed sizes, of which the last is taken.
  if (FT_New_Face(library, font.c_str(), 0, &_face) != 0 || !FT_HAS_COLOR(_face) ||
      FT_Select_Size(_face, _face->num_fixed_sizes - 1) != 0) {
    throw std::runtime_error(fmt::format(
        "cannot read the emoji font {}; install fonts-noto-color-emoji", font.string()));
  }
}

std::shared_ptr<const Image> Glyphs::Get(char32_t character) {
  const std::lock_guard lock(_mutex);
  // Adds an empty entry for a new character. If loading throws, the entry stays empty and the next
  // call tries again.
  auto& image = _loaded[character];
  if (image) return image;
  const FT_UInt index = FT_Get_Char_Index(_face, character);
  if (index == 0 || FT_Load_Glyph(_face, index, FT_LOAD_COLOR) != 0 ||
      _face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
    throw std::runtime_error(
        fmt::format("the emoji font has no picture for U+{:X}", static_cast<uint32_t>(character)));
  }
  // The next load overwrites the face's slot, so the pixels have to be copied under the lock.
  image = std::make_shared<Image>(VisiblePart(_face->glyph->bitmap));
  return image;
}

}  // namespace levels
