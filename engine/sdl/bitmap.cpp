#include "engine/graphics/bitmap.h"

#include <mutex>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "base/errors.h"
#include "base/files.h"
#include "engine/sdl/surface.h"

namespace engine {
namespace {

constexpr int kJpegQuality = 90;

// SDL_image sets its codecs up on first use, which is not safe from several threads.
void PrepareCodecs() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG); });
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
  PrepareCodecs();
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
  Bitmap bitmap(surface.w, surface.h);
  SDL_SetSurfaceBlendMode(&surface, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(&surface, nullptr, ViewOf(bitmap).get(), nullptr);
  for (Pixel& pixel : bitmap.pixels) {
    const Pixel alpha = pixel >> 24;
    if (alpha == 0xFF) continue;
    const auto part = [&](int shift) { return ((pixel >> shift) & 0xFF) * alpha / 0xFF << shift; };
    pixel = alpha << 24 | part(16) | part(8) | part(0);
  }
  return bitmap;
}

std::optional<Bitmap> DecodePicture(base::ByteView file) {
  if (file.size() > base::kMaxFileSize || !(IsSoundJpeg(file) || IsSoundPng(file))) return {};
  PrepareCodecs();
  const Surface surface(IMG_Load_RW(Reader(file), 1));
  if (!surface) return {};
  return ToBitmap(*surface);
}

Bitmap RasterizeSvg(std::string_view svg, int width) {
  SDL_RWops* reader = Reader(base::AsBytes(svg));
  const Surface surface(reader ? IMG_LoadSizedSVG_RW(reader, width, 0) : nullptr);
  if (reader) SDL_RWclose(reader);
  if (!surface) throw base::FormatError(std::string("Bad SVG: ") + SDL_GetError());
  return ToBitmap(*surface);
}

base::Bytes EncodePng(const Bitmap& bitmap) {
  return Encode(bitmap, [](auto* surface, auto* out) { return IMG_SavePNG_RW(surface, out, 0); });
}

base::Bytes EncodeJpeg(const Bitmap& bitmap) {
  return Encode(bitmap, [](auto* surface, auto* out) {
    return IMG_SaveJPG_RW(surface, out, 0, kJpegQuality);
  });
}

}  // namespace engine
