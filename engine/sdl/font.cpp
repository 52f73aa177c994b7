#include "engine/graphics/font.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include <SDL_rwops.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/runtime.h"
#include "base/shared_library.h"
#include "base/text.h"
#include "engine/sdl/libraries.h"
#include "engine/sdl/surface.h"

namespace engine {
namespace {

// Large enough for whole pixels to be a fine measure.
constexpr int kMeasuringSize = 1000;

// The font library's functions, found when text is first measured or drawn, or when the window
// opens them early.
struct Ttf {
  decltype(&TTF_Init) Init = nullptr;
  decltype(&TTF_Quit) Quit = nullptr;
  decltype(&TTF_OpenFontRW) OpenFontRW = nullptr;
  decltype(&TTF_CloseFont) CloseFont = nullptr;
  decltype(&TTF_SetFontSize) SetFontSize = nullptr;
  decltype(&TTF_SetFontHinting) SetFontHinting = nullptr;
  decltype(&TTF_GlyphIsProvided32) GlyphIsProvided32 = nullptr;
  decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
  decltype(&TTF_GlyphMetrics32) GlyphMetrics32 = nullptr;
  decltype(&TTF_RenderGlyph32_Blended) RenderGlyph32_Blended = nullptr;
  decltype(&TTF_FontAscent) FontAscent = nullptr;
};

const Ttf& TheTtf() {
  static const Ttf kTtf = [] {
    const base::SharedLibrary library("libSDL2_ttf-2.0.so.0");
    Ttf ttf;
    library.Find(ttf.Init, "TTF_Init");
    library.Find(ttf.Quit, "TTF_Quit");
    library.Find(ttf.OpenFontRW, "TTF_OpenFontRW");
    library.Find(ttf.CloseFont, "TTF_CloseFont");
    library.Find(ttf.SetFontSize, "TTF_SetFontSize");
    library.Find(ttf.SetFontHinting, "TTF_SetFontHinting");
    library.Find(ttf.GlyphIsProvided32, "TTF_GlyphIsProvided32");
    library.Find(ttf.SizeUTF8, "TTF_SizeUTF8");
    library.Find(ttf.GlyphMetrics32, "TTF_GlyphMetrics32");
    library.Find(ttf.RenderGlyph32_Blended, "TTF_RenderGlyph32_Blended");
    library.Find(ttf.FontAscent, "TTF_FontAscent");
    return ttf;
  }();
  return kTtf;
}

// A font file's bytes, mapped once: the typeface then reads its outlines from memory, not through
// a seek and a read of the file for each glyph.
class FontFile {
 public:
  explicit FontFile(const char* path) {
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) base::ThrowAbsent(std::string("The font ") + path);
    struct stat status{};
    if (fstat(file, &status) == 0 && status.st_size > 0) {
      void* bytes =
          mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
      if (bytes != MAP_FAILED) {
        _bytes = bytes;
        _size = static_cast<std::size_t>(status.st_size);
      }
    }
    close(file);
    if (!_bytes) base::ThrowAbsent(std::string("The font ") + path);
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  ~FontFile() { munmap(_bytes, _size); }

  // A new typeface over the bytes, at `size` pixels to the em.
  TTF_Font* Open(int size) const {
    SDL_RWops* stream = SDL_RWFromConstMem(_bytes, static_cast<int>(_size));
    return stream ? TheTtf().OpenFontRW(stream, /*freesrc=*/1, size) : nullptr;
  }

 private:
  void* _bytes = nullptr;
  std::size_t _size = 0;
};

// One font file, opened when it is first needed. Measuring keeps a typeface of its own at one size,
// so that measures and glyphs of other sizes do not throw each other's caches away.
class Face {
 public:
  explicit Face(const char* path) : _path(path) { TheTtf().Init(); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() {
    TheTtf().CloseFont(_drawing);
    TheTtf().CloseFont(_measuring);
    _file.reset();
    TheTtf().Quit();
  }

  TTF_Font* At(int size) {
    if (size == kMeasuringSize) return Measuring();
    if (!_drawing) {
      _drawing = Open(size);
    } else if (size != _drawingSize) {
      TheTtf().SetFontSize(_drawing, size);
    }
    _drawingSize = size;
    return _drawing;
  }

  bool Has(char32_t character) { return TheTtf().GlyphIsProvided32(Measuring(), character) != 0; }

  float Measure(std::u32string_view characters) {
    std::string text;
    for (const char32_t character : characters) base::AppendCodePoint(text, character);
    int width = 0;
    TheTtf().SizeUTF8(Measuring(), text.c_str(), &width, nullptr);
    return static_cast<float>(width) / kMeasuringSize;
  }

  // The width of two bars, which every measure of a pair between bars holds.
  float Bars() {
    if (!_bars) _bars = Measure(U"||");
    return *_bars;
  }

 private:
  TTF_Font* Measuring() {
    if (!_measuring) _measuring = Open(kMeasuringSize);
    return _measuring;
  }

  TTF_Font* Open(int size) {
    if (!_file) _file.emplace(_path);
    TTF_Font* font = _file->Open(size);
    if (!font) base::ThrowAbsent(std::string("The font ") + _path);
    TheTtf().SetFontHinting(font, TTF_HINTING_NONE);
    return font;
  }

  const char* _path;
  std::optional<FontFile> _file;
  TTF_Font* _measuring = nullptr;
  TTF_Font* _drawing = nullptr;
  int _drawingSize = 0;
  std::optional<float> _bars;
};

// Mixes a key of a few small numbers into one. The frame looks up every glyph that it draws.
struct KeyHash {
  template <class... Part>
  std::size_t operator()(const std::tuple<Part...>& key) const {
    std::uint64_t mixed = 0;
    std::apply(
        [&mixed](const Part&... part) {
          ((mixed = (mixed ^ static_cast<std::uint64_t>(part)) * 0x9E3779B97F4A7C15ULL), ...);
        },
        key);
    return static_cast<std::size_t>(mixed ^ (mixed >> 29));
  }
};

template <class Value, class... Key>
using Cache = std::unordered_map<std::tuple<Key...>, Value, KeyHash>;

struct Fonts {
  Face& For(char32_t character, FontWeight weight) {
    Face& face = weight == FontWeight::Bold ? bold : regular;
    return face.Has(character) ? face : chinese;
  }

  Face regular{LOOKALIKE_FONT_REGULAR};
  Face bold{LOOKALIKE_FONT_BOLD};
  Face chinese{LOOKALIKE_FONT_CHINESE};
  Cache<float, char32_t, FontWeight> advances;
  Cache<float, char32_t, char32_t, FontWeight> kernings;
  Cache<Glyph, char32_t, FontWeight, int> glyphs;
};

template <class Map, class Make>
const auto& Cached(Map& map, const typename Map::key_type& key, const Make& make) {
  const auto found = map.find(key);
  return (found != map.end() ? found : map.emplace(key, make()).first)->second;
}

// How much ink each pixel of a glyph's line-high image holds, read from SDL's image in place: the
// image is mostly clear, and converting all of it would cost more than the glyph.
class Coverage {
 public:
  explicit Coverage(SDL_Surface& image) : _image(image) {
    if (_image.format->format != SDL_PIXELFORMAT_ARGB8888) _converted = ToBitmap(_image);
  }

  int Width() const { return _image.w; }
  int Height() const { return _image.h; }
  // 0 to 255.
  std::uint8_t At(int x, int y) const {
    const Pixel pixel =
        _converted
            ? _converted->Row(y)[x]
            : reinterpret_cast<const Pixel*>(static_cast<const std::uint8_t*>(_image.pixels) +
                                             static_cast<std::ptrdiff_t>(y) * _image.pitch)[x];
    return static_cast<std::uint8_t>(pixel >> 24);
  }

 private:
  SDL_Surface& _image;
  std::optional<Bitmap> _converted;
};

// Cuts the line-high image down to the ink and a clear margin, which keeps filtered edges soft.
// `smear` more pixels of ink each way make a bold of a face that has none. The glyph is drawn in
// white, so its premultiplied colour is its coverage in every channel.
Glyph Cropped(const Coverage& image, Vec2 pen, int pixelsPerEm, int smear) {
  int left = image.Width();
  int right = -1;
  int top = image.Height();
  int bottom = -1;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (image.At(x, y) == 0) continue;
      std::tie(left, right) = std::pair(std::min(left, x), std::max(right, x));
      std::tie(top, bottom) = std::pair(std::min(top, y), y);
    }
  }
  if (right < 0) return {};

  constexpr int kMargin = 2;
  constexpr Pixel kEveryChannel = 0x01010101;
  Bitmap ink(right - left + 1 + smear + 2 * kMargin, bottom - top + 1 + smear + 2 * kMargin);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const Pixel pixel = image.At(x, y) * kEveryChannel;
      for (int down = 0; down <= smear; ++down) {
        Pixel* out = ink.Row(y - top + kMargin + down) + (x - left + kMargin);
        for (int i = 0; i <= smear; ++i) out[i] = std::max(out[i], pixel);
      }
    }
  }
  const Vec2 size{static_cast<float>(ink.width), static_cast<float>(ink.height)};
  const Vec2 corner{static_cast<float>(left - kMargin) - pen.x,
                    pen.y - static_cast<float>(top - kMargin) - size.y};
  const auto em = static_cast<float>(pixelsPerEm);
  return {std::make_shared<Bitmap>(std::move(ink)), {corner / em, (corner + size) / em}};
}

Glyph RasterizeNew(Fonts& fonts, char32_t character, FontWeight weight, int pixelsPerEm) {
  Face& face = fonts.For(character, weight);
  TTF_Font* font = face.At(pixelsPerEm);
  int left = 0;
  int top = 0;
  TheTtf().GlyphMetrics32(font, character, &left, nullptr, nullptr, &top, nullptr);
  const Surface image(TheTtf().RenderGlyph32_Blended(font, character, {0xFF, 0xFF, 0xFF, 0xFF}));
  if (!image) return {};
  const Vec2 pen{static_cast<float>(std::max(-left, 0)),
                 static_cast<float>(std::max(top, TheTtf().FontAscent(font)))};
  const bool thickens = weight == FontWeight::Bold && &face == &fonts.chinese;
  return Cropped(Coverage(*image), pen, pixelsPerEm, thickens ? pixelsPerEm / 40 : 0);
}

}  // namespace

float Font::Advance(char32_t character, FontWeight weight) {
  auto& fonts = base::Slot<Fonts>();
  return Cached(fonts.advances, {character, weight}, [&] {
    int advance = 0;
    TheTtf().GlyphMetrics32(fonts.For(character, weight).At(kMeasuringSize), character, nullptr,
                            nullptr, nullptr, nullptr, &advance);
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
    return face.Measure(std::u32string{U'|', left, right, U'|'}) - face.Bars() -
           Advance(left, weight) - Advance(right, weight);
  });
}

// Numbers change from one level to the next, so the first digit that is drawn at a size brings all
// ten: a new level then finds its number's glyphs ready.
const Glyph& Font::Rasterize(char32_t character, FontWeight weight, int pixelsPerEm) {
  auto& fonts = base::Slot<Fonts>();
  const auto make = [&](char32_t wanted) -> const Glyph& {
    return Cached(fonts.glyphs, {wanted, weight, pixelsPerEm},
                  [&] { return RasterizeNew(fonts, wanted, weight, pixelsPerEm); });
  };
  if (character >= U'0' && character <= U'9' &&
      !fonts.glyphs.contains({character, weight, pixelsPerEm})) {
    for (char32_t digit = U'0'; digit <= U'9'; ++digit) make(digit);
  }
  return make(character);
}

void OpenFontLibrary() { TheTtf(); }

}  // namespace engine
