#include "engine/graphics/bitmap.h"

#include <bit>
#include <mutex>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "base/errors.h"
#include "base/files.h"
#include "base/shared_library.h"
#include "engine/sdl/surface.h"

namespace engine {
namespace {

constexpr int kJpegQuality = 90;

// The formats of the surfaces that the decoders, the rasteriser of art and the font make.
constexpr Uint32 kKeptFormats[] = {SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_BGR24,
                                   SDL_PIXELFORMAT_RGBA32,   SDL_PIXELFORMAT_ARGB32,
                                   SDL_PIXELFORMAT_BGRA32,   SDL_PIXELFORMAT_ABGR32,
                                   SDL_PIXELFORMAT_RGB888,   SDL_PIXELFORMAT_BGR888,
                                   SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888};

// Every surface holds its pixel format from a list that SDL shares between threads, and frees the
// format with the last surface that uses it, so workers that decode at once would make and free
// the same format over and over, each time on another thread. One reference held for the rest of
// the process keeps every common format made once, and each later surface only counts itself in.
void KeepFormats() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const Uint32 format : kKeptFormats) SDL_AllocFormat(format);
  });
}

// The picture library's functions, found when a picture is first decoded, encoded or drawn from
// art. Its codecs are set up then too: it would otherwise do
// that on first use, which is not safe from several threads.
struct Image {
  decltype(&IMG_Init) Init = nullptr;
  decltype(&IMG_Load_RW) Load_RW = nullptr;
  decltype(&IMG_LoadSizedSVG_RW) LoadSizedSVG_RW = nullptr;
  decltype(&IMG_SavePNG_RW) SavePNG_RW = nullptr;
  decltype(&IMG_SaveJPG_RW) SaveJPG_RW = nullptr;
};

const Image& TheImage() {
  static const Image kImage = [] {
    const base::SharedLibrary library("libSDL2_image-2.0.so.0");
    Image image;
    library.Find(image.Init, "IMG_Init");
    library.Find(image.Load_RW, "IMG_Load_RW");
    library.Find(image.LoadSizedSVG_RW, "IMG_LoadSizedSVG_RW");
    library.Find(image.SavePNG_RW, "IMG_SavePNG_RW");
    library.Find(image.SaveJPG_RW, "IMG_SaveJPG_RW");
    image.Init(IMG_INIT_JPG | IMG_INIT_PNG);
    KeepFormats();
    return image;
  }();
  return kImage;
}

Pixel Premultiplied(Pixel pixel) {
  const Pixel alpha = pixel >> 24;
  if (alpha == 0xFF) return pixel;
  const auto part = [&](int shift) { return ((pixel >> shift) & 0xFF) * alpha / 0xFF << shift; };
  return alpha << 24 | part(16) | part(8) | part(0);
}

// How the channels lie in one pixel of a surface, read as a little-endian number.
struct Channels {
  Uint32 masks[4];
  Uint8 shifts[4];
};

template <int kBytes, bool kHasAlpha>
void Unpack(const SDL_Surface& surface, const Channels& layout, Bitmap& bitmap) {
  const Channels channels = layout;
  for (int y = 0; y < surface.h; ++y) {
    const auto* in = static_cast<const std::uint8_t*>(surface.pixels) +
                     static_cast<std::ptrdiff_t>(y) * surface.pitch;
    Pixel* out = bitmap.Row(y);
    for (int x = 0; x < surface.w; ++x, in += kBytes) {
      Uint32 value = in[0] | in[1] << 8 | in[2] << 16;
      if constexpr (kBytes == 4) value |= static_cast<Uint32>(in[3]) << 24;
      const auto channel = [&](int index) {
        return (value & channels.masks[index]) >> channels.shifts[index];
      };
      const Uint32 alpha = kHasAlpha ? channel(3) : 0xFF;
      out[x] = alpha << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
    }
  }
}

// Of a surface whose channels are whole bytes, in the way that a blit to ARGB would give them.
// Reading them directly keeps the conversion off SDL's shared blitting state.
std::optional<Bitmap> Unpacked(const SDL_Surface& surface) {
  const SDL_PixelFormat& format = *surface.format;
  const int bytes = format.BytesPerPixel;
  const bool wholeBytes = format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
                          (format.Amask == 0 || format.Aloss == 0);
  if constexpr (std::endian::native != std::endian::little) return {};
  if ((bytes != 3 && bytes != 4) || format.palette || !wholeBytes || SDL_MUSTLOCK(&surface)) {
    return {};
  }
  const Channels channels{{format.Rmask, format.Gmask, format.Bmask, format.Amask},
                          {format.Rshift, format.Gshift, format.Bshift, format.Ashift}};
  Bitmap bitmap(surface.w, surface.h);
  if (bytes == 3) {
    Unpack<3, false>(surface, channels, bitmap);
  } else if (format.Amask == 0) {
    Unpack<4, false>(surface, channels, bitmap);
  } else {
    Unpack<4, true>(surface, channels, bitmap);
  }
  return bitmap;
}

// The other formats go through a blit, one at a time: it sets up state that SDL keeps in the
// surfaces and their shared formats.
Bitmap Blitted(SDL_Surface& surface) {
  static std::mutex blitting;
  const std::lock_guard lock(blitting);
  Bitmap bitmap(surface.w, surface.h);
  SDL_SetSurfaceBlendMode(&surface, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(&surface, nullptr, ViewOf(bitmap).get(), nullptr);
  return bitmap;
}

std::size_t BigEndian(base::ByteView bytes) {
  std::size_t number = 0;
  for (const std::uint8_t byte : bytes) number = number << 8 | byte;
  return number;
}

bool Fits(base::ByteView side) { return BigEndian(side) <= kMaxPictureSide; }

// The decoder would take the memory for any size that a header claims, and would fill in the rest
// of a file that was cut short with grey.
bool IsSoundJpeg(base::ByteView file) {
  if (!base::AsText(file).starts_with("\xFF\xD8")) return false;
  for (std::size_t at = 2; at + 9 <= file.size() && file[at] == 0xFF;) {
    const std::uint8_t marker = file[at + 1];
    const bool isFrame = (marker & 0xF0) == 0xC0 && marker != 0xC4 && marker != 0xCC;
    if (isFrame) {
      return Fits(file.subspan(at + 5, 2)) && Fits(file.subspan(at + 7, 2)) &&
             base::AsText(file).find("\xFF\xD9", at) != std::string_view::npos;
    }
    at += marker == 0xFF ? 1 : 2 + BigEndian(file.subspan(at + 2, 2));
  }
  return false;
}

bool IsSoundPng(base::ByteView file) {
  return file.size() >= 24 && base::AsText(file).starts_with("\x89PNG") &&
         base::AsText(file).substr(12, 4) == "IHDR" && Fits(file.subspan(16, 4)) &&
         Fits(file.subspan(20, 4));
}

SDL_RWops* Reader(base::ByteView bytes) {
  return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

template <class Save>
base::Bytes Encode(const Bitmap& bitmap, const Save& save) {
  base::Bytes file(bitmap.pixels.size() * 5 + 4096);
  const std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> writer(
      SDL_RWFromMem(file.data(), static_cast<int>(file.size())), &SDL_RWclose);
  if (save(ViewOf(bitmap).get(), writer.get()) != 0) throw std::runtime_error(SDL_GetError());
  return {file.begin(), file.begin() + SDL_RWtell(writer.get())};
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

Surface ViewOf(const Bitmap& bitmap) {
  Surface view(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(bitmap.pixels.data()),
                                                  bitmap.width, bitmap.height, 32, bitmap.width * 4,
                                                  SDL_PIXELFORMAT_ARGB8888));
  if (!view) throw std::runtime_error(SDL_GetError());
  return view;
}

Bitmap ToBitmap(SDL_Surface& surface) {
  KeepFormats();
  std::optional<Bitmap> unpacked = Unpacked(surface);
  if (unpacked && surface.format->Amask == 0) return *std::move(unpacked);
  Bitmap bitmap = unpacked ? *std::move(unpacked) : Blitted(surface);
  for (Pixel& pixel : bitmap.pixels) pixel = Premultiplied(pixel);
  return bitmap;
}

std::optional<Bitmap> DecodePicture(base::ByteView file) {
  if (file.size() > base::kMaxFileSize || !(IsSoundJpeg(file) || IsSoundPng(file))) return {};
  const Surface surface(TheImage().Load_RW(Reader(file), 1));
  if (!surface) return {};
  return ToBitmap(*surface);
}

Bitmap RasterizeSvg(std::string_view svg, int width) {
  const Image& image = TheImage();
  SDL_RWops* reader = Reader(base::AsBytes(svg));
  const Surface surface(reader ? image.LoadSizedSVG_RW(reader, width, 0) : nullptr);
  if (reader) SDL_RWclose(reader);
  if (!surface) throw base::FormatError(std::string("Bad SVG: ") + SDL_GetError());
  return ToBitmap(*surface);
}

base::Bytes EncodePng(const Bitmap& bitmap) {
  return Encode(bitmap,
                [](auto* surface, auto* out) { return TheImage().SavePNG_RW(surface, out, 0); });
}

base::Bytes EncodeJpeg(const Bitmap& bitmap) {
  return Encode(bitmap, [](auto* surface, auto* out) {
    return TheImage().SaveJPG_RW(surface, out, 0, kJpegQuality);
  });
}

}  // namespace engine
