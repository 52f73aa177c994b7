// One theme, painted and peopled for one level. Used by one thread at a time.
#pragma once

#include <memory>

#include "tools/levels/glyphs.h"
#include "tools/levels/themes/themes.h"

namespace levels {

// A glyph in a scene.
struct Thing {
  // The glyph's box before it is turned.
  Box Upright() const;
  Box Bounds() const;
  bool Floats() const { return cast.place == Place::kOpen || cast.place == Place::kWall; }

  Cast cast;
  char32_t glyph = 0;
  std::shared_ptr<const Image> image;
  Point anchor;  // The centre of a thing that floats, the foot of any other.
  double size = 0;
  double angle = 0;
  bool mirrored = false;
  bool hidden = false;
};

class Scene {
 public:
  // `fullness` multiplies the counts of the theme's casts.
  Scene(const Theme& theme, int visit, double fullness, uint32_t seed, Glyphs& glyphs);

  const std::vector<Thing>& Things() const { return _things; }
  int DetailCount() const { return _detailCount; }
  const Image& Backdrop() const { return _backdrop; }
  Image BackdropWith(std::span<const int> changedDetails) const;

  // Whether `thing` belongs where it is and covers nothing, `replaced` aside.
  bool Fits(const Thing& thing, const Thing* replaced = nullptr) const;

 private:
  void Populate(const Cast& cast, int count, Glyphs& glyphs, Dice& dice);
  std::optional<Thing> FindRoom(Thing thing, const Polygon& spots, Dice& dice) const;
  bool Belongs(const Thing& thing) const;
  double ScaleAt(double y) const;

  const Theme& _theme;
  int _visit;
  uint32_t _seed;
  Image _backdrop{kWidth, kHeight};
  Image _places{kWidth, kHeight};
  int _detailCount = 0;
  std::optional<double> _horizon;
  std::vector<Thing> _things;
};

// Draws the things that reach into `area` on `backdrop`; the rest of the result may lack things.
Image Compose(Image backdrop, const std::vector<Thing>& things, const Box& area = kPicture);

}  // namespace levels
