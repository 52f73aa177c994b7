// A colour in sRGB with straight alpha, each part from 0 to 1. A plain value, for any thread.
#pragma once

#include <cstdint>

namespace engine {

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  // From 0xRRGGBB.
  static constexpr Color Hex(std::uint32_t rgb, float alpha = 1) {
    const auto part = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255; };
    return {part(16), part(8), part(0), alpha};
  }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  friend constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend bool operator==(Color, Color) = default;
};

inline constexpr Color kWhite;

constexpr Color Mix(Color from, Color to, float share) {
  const auto part = [share](float x, float y) { return x + (y - x) * share; };
  return {part(from.r, to.r), part(from.g, to.g), part(from.b, to.b), part(from.a, to.a)};
}

}  // namespace engine
