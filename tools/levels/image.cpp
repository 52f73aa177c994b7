/*
 * Repaints glyphs in another hue and converts images to and from JPEG in memory. Both codec
 * functions hand libjpeg the rows of an Image directly, which works because kPixelOrder matches
 * the layout of its pixels. Errors leave the library as exceptions through Throwing, and a guard
 * then destroys the codec.
 */
#include "tools/levels/image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>

namespace levels {
namespace {

constexpr int kJpegQuality = 88;
// A pixel is one 0xAARRGGBB number, so on a little-endian machine its bytes lie in memory as blue,
// green, red, alpha.
constexpr J_COLOR_SPACE kPixelOrder =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// The library's own handler ends the process.
jpeg_error_mgr* Throwing(jpeg_error_mgr& errors) {
  jpeg_std_error(&errors)->error_exit = [](j_common_ptr codec) {
    char message[JMSG_LENGTH_MAX];
    codec->err->format_message(codec, message);
    throw std::runtime_error(message);
  };
  return &errors;
}

Color PureHue(double hue) {
  // Each channel is a clipped triangle wave over the six sixths of the colour circle. Hue 0 gives
  // 2, 0 and 0 for red, green and blue before clamping, which is pure red; 1/3 gives pure green.
  const auto channel = [&](double offset) {
    return std::clamp(std::abs(std::fmod(hue * 6 + offset, 6) - 3) - 1, 0.0, 1.0);
  };
  Color color;
  color.r = channel(0);
  color.g = channel(4);
  color.b = channel(2);
  return color;
}

}  // namespace

Image Recoloured(const Image& image, double hue, bool darker) {
  const Color paint = darker ? PureHue(hue).Mixed(0x303050, 0.38) : PureHue(hue).Light(0.5);
  Image result = image;
  for (uint32_t& pixel : result.pixels) {
    const double alpha = (pixel >> 24) / 255.0;
    // The divisions by alpha below undo the premultiplication and would fail on zero.
    if (alpha == 0) continue;
    const Color old = pixel;
    const auto [low, high] = std::minmax({old.r, old.g, old.b});
    const double lightness = (0.3 * old.r + 0.59 * old.g + 0.11 * old.b) / alpha;
    // Carries the old shading over to the new paint, with 0.55 as the neutral point: a lightness
    // of 0.35 darkens the paint by 0.26, one of 0.75 lightens it by 0.18.
    const Color shaded = lightness < 0.55 ? paint.Dark((0.55 - lightness) * 1.3)
                                          : paint.Light((lightness - 0.55) * 0.9);
    // How much paint a pixel takes, by the spread of its channels: none up to 0.15, half at 0.25,
    // full from 0.35. The ramp avoids hard borders between grey and coloured parts.
    const double share = std::clamp(((high - low) / alpha - 0.15) * 5, 0.0, 1.0);
    const auto blend = [&](double from, double to) {
      return static_cast<uint32_t>(std::lround(std::lerp(from, to * alpha, share) * 255));
    };
    pixel = (pixel & 0xff000000) | blend(old.r, shaded.r) << 16 | blend(old.g, shaded.g) << 8 |
            blend(old.b, shaded.b);
  }
  return result;
}

std::string EncodeJpeg(const Image& image) {
  jpeg_error_mgr errors{};
  jpeg_compress_struct codec{.err = Throwing(errors)};
  jpeg_create_compress(&codec);
  const std::unique_ptr<jpeg_compress_struct, decltype(&jpeg_destroy_compress)> guard(
      &codec, jpeg_destroy_compress);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&codec, &bytes, &size);
  codec.image_width = image.width;
  codec.image_height = image.height;
  codec.input_components = 4;
  codec.in_color_space = kPixelOrder;
  // The defaults depend on the colour space set above and reset quality and sampling, so those
  // settings have to follow.
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, kJpegQuality, TRUE);
  codec.optimize_coding = TRUE;
  // Colour at full resolution: edges stay crisp, and a change disturbs only its own 8 x 8 blocks.
  codec.comp_info[0].h_samp_factor = codec.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&codec, TRUE);
  for (size_t y = 0; y < codec.image_height; ++y) {
    auto* row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(&image.pixels[y * image.width]));
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  // The library allocates the buffer with malloc and settles its address and size on finishing.
  // The returned string is a copy, made before the buffer is freed.
  const std::unique_ptr<unsigned char, decltype(&std::free)> owner(bytes, std::free);
  return {reinterpret_cast<const char*>(bytes), size};
}

Image DecodeJpeg(std::string_view bytes) {
  jpeg_error_mgr errors{};
  jpeg_decompress_struct codec{.err = Throwing(errors)};
  jpeg_create_decompress(&codec);
  const std::unique_ptr<jpeg_decompress_struct, decltype(&jpeg_destroy_decompress)> guard(
      &codec, jpeg_destroy_decompress);
  jpeg_mem_src(&codec, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&codec, TRUE);
  // Reading the header resets this choice, and starting to decompress fixes it along with the
  // output size, so it belongs between the two.
  codec.out_color_space = kPixelOrder;
  jpeg_start_decompress(&codec);
  Image image(static_cast<int>(codec.output_width), static_cast<int>(codec.output_height));
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<JSAMPROW>(&image.At(0, y));
    jpeg_read_scanlines(&codec, &row, 1);
  }
  jpeg_finish_decompress(&codec);
  return image;
}

}  // namespace levels
