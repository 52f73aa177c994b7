// Colours, pictures in memory and their JPEG form. Plain values, usable on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

// Channels run from 0 to 1. A literal such as 0xff8800 converts.
struct Color {
  constexpr Color(uint32_t rgb = 0, double alpha = 1)  // NOLINT(google-explicit-constructor)
      : r((rgb >> 16 & 255) / 255.0),
        g((rgb >> 8 & 255) / 255.0),
        b((rgb & 255) / 255.0),
        a(alpha) {}

  // Keeps this colour's opacity.
  constexpr Color Mixed(Color other, double share) const {
    Color mix = *this;
    mix.r += (other.r - r) * share;
    mix.g += (other.g - g) * share;
    mix.b += (other.b - b) * share;
    return mix;
  }
  // Light is warm and shade is cool, which keeps both from turning grey.
  constexpr Color Light(double share) const { return Mixed(0xfffdf0, share); }
  constexpr Color Dark(double share) const { return Mixed(0x1c1638, share); }
  // As seen in coloured light.
  constexpr Color Under(Color light) const {
    Color lit = *this;
    lit.r *= light.r;
    lit.g *= light.g;
    lit.b *= light.b;
    return lit;
  }
  constexpr Color Alpha(double alpha) const {
    Color faded = *this;
    faded.a = alpha;
    return faded;
  }

  double r, g, b, a;
};

constexpr Color kWhite = 0xffffff;

// Rows of premultiplied 0xAARRGGBB pixels, transparent at first.
struct Image {
  Image() = default;
  Image(int columns, int rows)
      : width(columns), height(rows), pixels(static_cast<size_t>(columns) * rows) {}

  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Moves the coloured parts to `hue` (in turns) and makes them clearly lighter or darker. Greys and
// whites stay, so tyres, eyes and highlights keep their look.
Image Recoloured(const Image& image, double hue, bool darker);

// Both throw std::runtime_error.
std::string EncodeJpeg(const Image& image);
Image DecodeJpeg(std::string_view bytes);

}  // namespace levels
