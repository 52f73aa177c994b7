/*
 * Paints a theme, fills it with glyphs and draws the result. Painting yields the backdrop and a
 * matching map of places, along with the horizon and the casts; Populate needs these, so it runs
 * afterwards. For a cast without a pin, FindRoom proposes spots and Fits accepts or rejects them
 * against the map and the things already placed. Compose then draws things over a backdrop, which
 * may be one repainted with changed details.
 */
#include "tools/levels/scene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace levels {
namespace {

constexpr double kGap = 3;
constexpr double kLargestThing = 140;  // Larger glyphs blur.
// Has to cover what DrawThing paints beyond a thing's bounds, or Compose would leave out shadows
// that reach into its area.
constexpr double kShadowReach = 24;

// The share of a swimming thing that is under water. The duck is drawn standing.
double Draught(char32_t glyph) { return glyph == U'🦆' ? 0.25 : 0.1; }

// Looks at every second pixel both ways, which is enough for placing and leaves a quarter of the
// points to store.
Polygon SpotsOf(const Image& places, Place place) {
  Polygon spots;
  for (int y = 0; y < kHeight; y += 2) {
    for (int x = 0; x < kWidth; x += 2) {
      const Point spot{static_cast<double>(x), static_cast<double>(y)};
      if (PlaceAt(places, spot) == place) spots.push_back(spot);
    }
  }
  return spots;
}

void DrawThing(Canvas& canvas, const Thing& thing) {
  const Box box = thing.Upright();
  const auto [x, y] = thing.anchor;
  const double width = box.Width();
  const auto draw = [&] { canvas.Draw(*thing.image, box, thing.angle, thing.mirrored); };
  if (thing.cast.place == Place::kWater) {
    canvas.Oval(x, y - 1, width * 0.58, width * 0.1)
        .Fill({0x0a3a70, 0.18})
        .Stroke({0xffffff, 0.6}, 1.6);
    // The clip ends at the anchor, which is the waterline, so the submerged part of the glyph is
    // not drawn.
    canvas.Rect(box.left - kGap, box.top - kGap, width + 2 * kGap, y - box.top + kGap).Inside(draw);
    return;
  }
  if (!thing.Floats()) canvas.Glow(x, y - 2, width * 0.55, 2 + width * 0.1, {0x141030, 0.38});
  draw();
}

}  // namespace

Box Thing::Upright() const {
  // `size` is the longer side: an image of 136 x 68 at size 68 is drawn 68 x 34.
  const double scale = size / std::max(image->width, image->height);
  const double width = image->width * scale;
  const double height = image->height * scale;
  const double below = Floats() ? 0.5 : cast.place == Place::kWater ? Draught(glyph) : 0;
  const double bottom = anchor.y + height * below;
  return {anchor.x - width / 2, bottom - height, anchor.x + width / 2, bottom};
}

Box Thing::Bounds() const {
  // Glyphs are roundish, so turning one adds far less than turning its box would.
  return Upright().Grown(std::abs(std::sin(angle)) * size * 0.12);
}

Scene::Scene(const Theme& theme, int visit, double fullness, uint32_t seed, Glyphs& glyphs)
    : _theme(theme), _visit(visit), _seed(seed) {
  Stage stage(_backdrop, &_places, seed, visit, {});
  theme.paint(stage);
  _detailCount = stage.DetailCount();
  _horizon = stage.Horizon();

  for (const Cast& cast : stage.Casts()) {
    // A lone thing stays alone however full the scene is. Other counts scale and round: 3 at
    // fullness 1.5 gives 4.5, so 5.
    const int count = cast.count == 1 ? 1 : static_cast<int>(std::lround(cast.count * fullness));
    Populate(cast, count, glyphs, stage);
  }
}

Image Scene::BackdropWith(std::span<const int> changedDetails) const {
  if (changedDetails.empty()) return _backdrop;
  Image backdrop(kWidth, kHeight);
  // The same seed and visit repeat the first painting, so that only the listed details should
  // differ. The map of places is not needed again.
  Stage stage(backdrop, nullptr, _seed, _visit, changedDetails);
  _theme.paint(stage);
  return backdrop;
}

void Scene::Populate(const Cast& cast, int count, Glyphs& glyphs, Dice& dice) {
  const Polygon spots = cast.pin ? Polygon{} : SpotsOf(_places, cast.place);
  std::u32string deck(cast.glyphs);
  dice.Shuffle(deck);
  for (int i = 0; i < count; ++i) {
    // Takes the glyph least used in the whole scene so far, so repeats come only once the deck is
    // used up. Ties go to the first in the deck, which is why it was shuffled. The cast must name
    // at least one glyph.
    const char32_t glyph = *std::ranges::min_element(deck, {}, [&](char32_t candidate) {
      return std::ranges::count(_things, candidate, &Thing::glyph);
    });
    Thing thing{cast, glyph, glyphs.Get(glyph), cast.pin.value_or(Point{}), cast.size};
    thing.mirrored = dice.Chance(0.5);
    if (cast.place == Place::kOpen) thing.angle = dice.Between(-0.18, 0.18);
    // A pinned thing is added without a check. Any other that finds no room is dropped, so a scene
    // may hold fewer things than asked for.
    if (cast.pin) {
      _things.push_back(thing);
    } else if (const auto placed = FindRoom(thing, spots, dice)) {
      _things.push_back(*placed);
    }
  }
}

// Of the first few spots that fit takes the loneliest, which spreads things without lining them up.
std::optional<Thing> Scene::FindRoom(Thing thing, const Polygon& spots, Dice& dice) const {
  constexpr int kTries = 400;
  constexpr int kChoices = 4;
  const double size = thing.size * dice.Between(0.93, 1.07);
  const bool recedes = !thing.Floats() && thing.cast.place != Place::kShelf &&
                       thing.cast.place != Place::kTable && thing.cast.place != Place::kFar;
  std::optional<Thing> best;
  double bestRoom = 0;
  for (int tries = 0, found = 0; tries < kTries && found < kChoices && !spots.empty(); ++tries) {
    thing.anchor = dice.Pick(spots);
    // The size depends on how far down the spot lies, so it is set anew for each try, before Fits
    // reads it.
    thing.size = std::min(size * (recedes ? ScaleAt(thing.anchor.y) : 1), kLargestThing);
    if (!Fits(thing)) continue;
    ++found;
    double room = kWidth;
    for (const Thing& other : _things) {
      const double distance = Distance(thing.Bounds().Centre(), other.Bounds().Centre());
      // A twin counts as three times nearer: one 300 pixels away weighs like another glyph at 100.
      // This keeps equal glyphs apart.
      room = std::min(room, other.glyph == thing.glyph ? distance / 3 : distance);
    }
    if (room > bestRoom) {
      bestRoom = room;
      best = thing;
    }
  }
  return best;
}

double Scene::ScaleAt(double y) const {
  // Grows from 0.6 at the horizon, and above it, to 1.15 at the bottom edge. With the horizon at
  // 200, y = 350 is halfway and gives 0.875. The horizon must lie above the bottom edge, or this
  // divides by zero.
  return _horizon ? std::lerp(0.6, 1.15, std::max(0.0, y - *_horizon) / (kHeight - *_horizon)) : 1;
}

bool Scene::Fits(const Thing& thing, const Thing* replaced) const {
  const Box box = thing.Bounds();
  if (thing.size > kLargestThing || !kPicture.Grown(-8).Holds(box)) return false;
  for (const Thing& other : _things) {
    // Compares addresses, so `replaced` must point into the scene's own things; a pointer to a
    // copy would not exempt the original.
    if (&other != replaced && other.Bounds().Meets(box.Grown(kGap))) return false;
  }
  // A pinned thing may stand where the map would forbid it, but may not outgrow its cast's size.
  return thing.cast.pin ? thing.size <= thing.cast.size : Belongs(thing);
}

bool Scene::Belongs(const Thing& thing) const {
  const Box box = thing.Upright();
  const Place place = thing.cast.place;
  if (!thing.Floats()) {
    const double stance = box.Width() * (place == Place::kWater ? 0.55 : 0.38);
    const double depth = place == Place::kShelf || place == Place::kTable ? 0 : 5;
    const auto [x, y] = thing.anchor;
    // The foot needs its own kind of ground to both sides, behind and in front. At a width of 100
    // that is 38 pixels to either side, or 55 in water. Shelves and tables ask for no depth.
    for (const Point foot :
         Polygon{{x - stance, y}, {x + stance, y}, {x, y - depth}, {x, y + depth}}) {
      if (PlaceAt(_places, foot) != place) return false;
    }
  }
  const std::vector<double> columns = Steps(box.left + 2, box.right - 2, 3);
  for (const double y : Steps(box.top + 1, box.bottom - 4, 3)) {
    for (const double x : columns) {
      const Place behind = PlaceAt(_places, {x, y});
      // A floating thing needs its own place behind all of the sampled points; a standing one may
      // rise in front of other places, but not solid ones.
      if (thing.Floats() ? behind != place : behind == Place::kSolid) return false;
      // A thing on the bank with water behind its legs would seem to stand in it.
      if (behind == Place::kWater && place != behind && y > box.Centre().y) return false;
    }
  }
  return true;
}

Image Compose(Image backdrop, const std::vector<Thing>& things, const Box& area) {
  {
    // The inner block ends the canvas before the picture it draws on is moved out. Things are
    // drawn in list order, so later ones cover earlier ones.
    Canvas canvas(backdrop);
    for (const Thing& thing : things) {
      if (!thing.hidden && thing.Bounds().Grown(kShadowReach).Meets(area)) DrawThing(canvas, thing);
    }
  }
  return backdrop;
}

}  // namespace levels
