/*
 * Numbers backdrop details by call order, mirrors some pictures at random, and puts pinned things,
 * converted to picture coordinates, ahead of the casts from Put.
 */
#include "tools/levels/stage.h"

#include <algorithm>

namespace levels {

Stage::Stage(Image& backdrop, Image* places, uint32_t seed, int visit, std::span<const int> changed)
    : Canvas(backdrop, places), Dice(seed), _visit(visit), _changed(changed) {
  if (Chance(0.5)) Mirror();
}

// Each call uses up one number, so leaving one out renumbers the later details.
bool Stage::Differs() { return std::ranges::count(_changed, _detailCount++) > 0; }

Color Stage::Repaintable(Color color) {
  const bool light = 0.3 * color.r + 0.59 * color.g + 0.11 * color.b > 0.58;
  return Either<Color>(color, light ? 0x3d5fb8 : 0xffdd66);
}

void Stage::Pin(double x, double y, double size, std::u32string_view glyphs) {
  const Point foot = ToPicture({x, y});
  _casts.insert(_casts.begin(),
                {Place::kNone, 1, Distance(foot, ToPicture({x, y - size})), glyphs, foot});
}

}  // namespace levels
