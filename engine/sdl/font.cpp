#include "engine/graphics/font.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include <SDL_ttf.h>

#include "base/runtime.h"
#include "base/text.h"
#include "engine/sdl/surface.h"

namespace engine {
namespace {

// Large enough for whole pixels to be a fine measure.
constexpr int kMeasuringSize = 1000;

// One font file, opened when it is first needed.
class Face {
 public:
  explicit Face(const char* path) : _path(path) { TTF_Init(); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() {
    TTF_CloseFont(_font);
    TTF_Quit();
  }

  TTF_Font* At(int size) {
    if (!_font) {
      _font = TTF_OpenFont(_path, size);
      if (!_font) base::ThrowAbsent(std::string("The font ") + _path);
      TTF_SetFontHinting(_font, TTF_HINTING_NONE);
    } else if (size != _size) {
      TTF_SetFontSize(_font, size);
    }
    _size = size;
    return _font;
  }

  bool Has(char32_t character) { return TTF_GlyphIsProvided32(At(_size), character) != 0; }

  float Measure(std::u32string_view characters) {
    std::string text;
    for (const char32_t character : characters) base::AppendCodePoint(text, character);
    int width = 0;
    TTF_SizeUTF8(At(kMeasuringSize), text.c_str(), &width, nullptr);
    return static_cast<float>(width) / kMeasuringSize;
  }

 private:
  const char* _path;
  TTF_Font* _font = nullptr;
  int _size = kMeasuringSize;
};

struct Fonts {
  Face& For(char32_t character, FontWeight weight) {
    Face& face = weight == FontWeight::Bold ? bold : regular;
    return face.Has(character) ? face : chinese;
  }

  Face regular{LOOKALIKE_FONT_REGULAR};
  Face bold{LOOKALIKE_FONT_BOLD};
  Face chinese{LOOKALIKE_FONT_CHINESE};
  std::map<std::tuple<char32_t, FontWeight>, float> advances;
  std::map<std::tuple<char32_t, char32_t, FontWeight>, float> kernings;
  std::map<std::tuple<char32_t, FontWeight, int>, Glyph> glyphs;
};

template <class Map, class Make>
const auto& Cached(Map& map, const typename Map::key_type& key, const Make& make) {
  const auto found = map.find(key);
  return (found != map.end() ? found : map.emplace(key, make()).first)->second;
}

// Cuts the line-high image down to the ink and a clear margin, which keeps filtered edges soft.
// `smear` more pixels of ink each way make a bold of a face that has none.
Glyph Cropped(const Bitmap& image, Vec2 pen, int pixelsPerEm, int smear) {
  int left = image.width;
  int right = -1;
  int top = image.height;
  int bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.Row(y)[x] == 0) continue;
      std::tie(left, right) = std::pair(std::min(left, x), std::max(right, x));
      std::tie(top, bottom) = std::pair(std::min(top, y), y);
    }
  }
  if (right < 0) return {};

  constexpr int kMargin = 2;
  Bitmap ink(right - left + 1 + smear + 2 * kMargin, bottom - top + 1 + smear + 2 * kMargin);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      for (int down = 0; down <= smear; ++down) {
        Pixel* out = ink.Row(y - top + kMargin + down) + (x - left + kMargin);
        for (int i = 0; i <= smear; ++i) out[i] = std::max(out[i], image.Row(y)[x]);
      }
    }
  }
  const Vec2 size{static_cast<float>(ink.width), static_cast<float>(ink.height)};
  const Vec2 corner{static_cast<float>(left - kMargin) - pen.x,
                    pen.y - static_cast<float>(top - kMargin) - size.y};
  const auto em = static_cast<float>(pixelsPerEm);
  return {std::make_shared<Bitmap>(std::move(ink)), {corner / em, (corner + size) / em}};
}

}  // namespace

float Font::Advance(char32_t character, FontWeight weight) {
  auto& fonts = base::Slot<Fonts>();
  return Cached(fonts.advances, {character, weight}, [&] {
    int advance = 0;
    TTF_GlyphMetrics32(fonts.For(character, weight).At(kMeasuringSize), character, nullptr, nullptr,
                       nullptr, nullptr, &advance);
    return static_cast<float>(advance) / kMeasuringSize;
  });
}

// The font keeps its kerning where only the shaping of whole texts reads it. The bars keep ink
// that overhangs a pair out of the measure.
float Font::Kerning(char32_t left, char32_t right, FontWeight weight) {
  auto& fonts = base::Slot<Fonts>();
  return Cached(fonts.kernings, {left, right, weight}, [&] {
    Face& face = fonts.For(left, weight);
    const bool mayJoin = left == U'f';
    if (mayJoin || &face == &fonts.chinese || !face.Has(right)) return 0.0F;
    return face.Measure(std::u32string{U'|', left, right, U'|'}) - face.Measure(U"||") -
           Advance(left, weight) - Advance(right, weight);
  });
}

const Glyph& Font::Rasterize(char32_t character, FontWeight weight, int pixelsPerEm) {
  auto& fonts = base::Slot<Fonts>();
  return Cached(fonts.glyphs, {character, weight, pixelsPerEm}, [&]() -> Glyph {
    Face& face = fonts.For(character, weight);
    TTF_Font* font = face.At(pixelsPerEm);
    int left = 0;
    int top = 0;
    TTF_GlyphMetrics32(font, character, &left, nullptr, nullptr, &top, nullptr);
    const Surface image(TTF_RenderGlyph32_Blended(font, character, {0xFF, 0xFF, 0xFF, 0xFF}));
    if (!image) return {};
    const Vec2 pen{static_cast<float>(std::max(-left, 0)),
                   static_cast<float>(std::max(top, TTF_FontAscent(font)))};
    const bool thickens = weight == FontWeight::Bold && &face == &fonts.chinese;
    return Cropped(ToBitmap(*image), pen, pixelsPerEm, thickens ? pixelsPerEm / 40 : 0);
  });
}

}  // namespace engine
