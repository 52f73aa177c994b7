/*
 * Turns a scene into a puzzle: two pictures that differ in a set number of places, with a zone
 * around each. Kinds of change are dealt from a shuffled deck, and each is rendered and compared
 * with the unaltered picture. It is kept only if its strength suits the difficulty and its zone
 * stays clear of the earlier ones. Kept changes are noted per side, and both pictures are composed
 * at the very end.
 */
#include "tools/levels/differences.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/levels/zones.h"

namespace levels {
namespace {

constexpr double kLargestZone = 190;
constexpr double kTutorialZone = 100;
constexpr Box kTutorialArea{130, 110, 670, 430};

// Things that come in any colour. A blue cow would be found without a look at the other picture.
constexpr std::u32string_view kPaintable =
    U"🚗🚙🚕🚚🚜🚌🛵🚲🚂⛵🚤🛶🎈🪁🌷🌹🌺🌸🌼🦋🐠🐟🐙🦑🦜🐦🎁🧁🍬🍭☕🫖🧦🧤🧣🧢👒🎒👟🩴🪣⛺🛸🚀🪐👾"
    U"🤖"
    U"🦕🦖🍄🎀🧶📕🎸🥁🛷🪀🍎🫑🐚🪸🪼💎🔮🧪🦎🐍🧳";

// Things that are drawn askew but face no side: their mirror image looks like a slight tilt.
constexpr std::u32string_view kSideless = U"🦋🐞🪲🐙🪼🦑🪸🌿🍇🌵✨🧩🍪🌺🎈";

// Holds references to all it is given, so those must outlive it. It serves for one Design, since
// Finish moves the puzzle out.
class Designer {
 public:
  Designer(const Scene& scene, const Difficulty& difficulty, Glyphs& glyphs, Dice& dice)
      : _scene(scene),
        _difficulty(difficulty),
        _glyphs(glyphs),
        _dice(dice),
        _plain(Compose(scene.Backdrop(), scene.Things())),
        _things{scene.Things(), scene.Things()},
        _untriedDetails(scene.DetailCount()) {
    // Shuffled once and then used up from the back, so no detail is tried twice.
    std::iota(_untriedDetails.begin(), _untriedDetails.end(), 0);
    dice.Shuffle(_untriedDetails);
  }

  std::optional<Puzzle> Design() {
    // Comes before the deck because Accept applies the tutorial's stricter area and size only
    // while there is no zone yet.
    if (_difficulty.tutorial && !Add(Kind::kMissing)) return std::nullopt;
    // Dealing from a deck gives every level a mix; a kind that finds no taker is passed over.
    for (int round = 0; round < 3; ++round) {
      std::vector deck{Kind::kMissing, Kind::kAdded,  Kind::kMirrored, Kind::kRecoloured,
                       Kind::kResized, Kind::kTurned, Kind::kSwapped,  Kind::kDetail};
      // At a subtlety of 0.7 both additions apply: 12 cards, three of them kDetail.
      if (_difficulty.subtlety > 0.3) deck.insert(deck.end(), {Kind::kDetail, Kind::kSwapped});
      if (_difficulty.subtlety > 0.6) deck.insert(deck.end(), {Kind::kDetail, Kind::kMirrored});
      _dice.Shuffle(deck);
      for (const Kind kind : deck) {
        // The count is checked only after a card was added, so a tutorial, which begins with one
        // zone, needs at least 2 differences.
        if (Add(kind) && std::ssize(_puzzle.zones) == _difficulty.differences) return Finish();
      }
    }
    return std::nullopt;
  }

 private:
  // Accept has added the zone by the time the kind is pushed, which keeps zones and kinds in the
  // same order.
  bool Add(Kind kind) {
    if (!(kind == Kind::kDetail ? ChangeDetail() : ChangeThing(kind))) return false;
    _puzzle.kinds.push_back(kind);
    return true;
  }

  // Measures a detail on the bare backdrop first, then with the things in front, and wants 90
  // percent of it left: a strength of 200 needs 180 in view. The zone follows the bare hull, so it
  // surrounds the whole detail. A rejected detail is not offered again.
  bool ChangeDetail() {
    for (int tries = 0; tries < 5 && !_untriedDetails.empty(); ++tries) {
      const std::array detail{_untriedDetails.back()};
      _untriedDetails.pop_back();
      const Image backdrop = _scene.BackdropWith(detail);
      const Contrast bare = Compare(_scene.Backdrop(), backdrop);
      if (bare.strength < _difficulty.leastStrength) continue;
      const Box area = Bounds(bare.hull).Grown(2);
      const Contrast seen = Compare(_plain, Compose(backdrop, _scene.Things(), area), area);
      const bool inFullView = seen.strength >= 0.9 * bare.strength;
      if (inFullView && Accept({bare.hull, seen.strength})) {
        _details[_dice.Index(2)].push_back(detail[0]);
        return true;
      }
    }
    return false;
  }

  // Takes the first thing, by room, whose altered form fits, shows and is accepted. Each trial
  // starts from the scene's own things, not from the changes made so far.
  bool ChangeThing(Kind kind) {
    for (const size_t index : ThingsByRoom()) {
      const Thing& thing = _scene.Things()[index];
      const std::optional<Thing> altered = Alter(thing, kind);
      if (!altered || !_scene.Fits(*altered, &thing)) continue;
      std::vector<Thing> things = _scene.Things();
      things[index] = *altered;
      // Only this area is composed and compared, so it must hold the old and the new form. Growing
      // 1.65 times adds about a third of the size on each side, well within 0.7.
      const Box area = thing.Bounds().Grown(thing.size * 0.7);
      Contrast contrast = Compare(_plain, Compose(_scene.Backdrop(), things, area), area);
      // A nearly symmetric thing hardly changes when it is mirrored or turned.
      const Box box = thing.Upright();
      if (contrast.strength < 0.18 * box.Width() * box.Height()) continue;
      // A tap anywhere on the thing counts, also where it stayed the same.
      const Point centre = box.Centre();
      contrast.hull.insert(contrast.hull.end(), {{box.left, centre.y},
                                                 {box.right, centre.y},
                                                 {centre.x, box.top},
                                                 {centre.x, box.bottom}});
      if (!Accept(contrast)) continue;
      // Both kinds hide the thing, and the side tells them apart: hidden in the second picture it
      // is missing there, hidden in the first it seems added to the second.
      const int side = kind == Kind::kMissing ? 1 : kind == Kind::kAdded ? 0 : _dice.Index(2);
      _things[side][index] = *altered;
      return true;
    }
    return false;
  }

  // The things outside all zones, roughly the farthest from them first.
  std::vector<size_t> ThingsByRoom() {
    std::vector<size_t> order;
    std::vector<double> rooms;
    for (const Thing& thing : _scene.Things()) {
      // Beyond 300 more distance earns nothing, so far things compete on the dice alone.
      double room = 300;
      for (const Polygon& zone : _puzzle.zones) {
        room = std::min(room, Distance(thing.Bounds().Centre(), Bounds(zone).Centre()));
      }
      // The size of `rooms` is this thing's index, as its own room is pushed only afterwards. The
      // random factor changes the order but not who is left out: 300 may sink to 180 and fall
      // behind a 200 that drew 0.95.
      if (room > kSmallestZone) order.push_back(rooms.size());
      rooms.push_back(room * _dice.Between(0.6, 1));
    }
    std::ranges::sort(order, std::greater{}, [&](size_t index) { return rooms[index]; });
    return order;
  }

  std::optional<Thing> Alter(Thing thing, Kind kind) {
    const double subtlety = _difficulty.subtlety;
    switch (kind) {
      case Kind::kMissing:
      case Kind::kAdded:
        // The thing stays in the list, so indices still match between the two sides.
        thing.hidden = true;
        return thing;
      case Kind::kMirrored:
        if (kSideless.find(thing.glyph) != std::u32string_view::npos) return std::nullopt;
        thing.mirrored = !thing.mirrored;
        // A true mirror image leans the other way, so the tilt flips along with the glyph.
        thing.angle = -thing.angle;
        return IsLopsided(*thing.image) ? std::optional(thing) : std::nullopt;
      case Kind::kRecoloured:
        if (kPaintable.find(thing.glyph) == std::u32string_view::npos) return std::nullopt;
        thing.image = std::make_shared<Image>(Repainted(*thing.image));
        return thing;
      case Kind::kResized:
        // An exponent of -1 shrinks instead: at subtlety 0 the factor is 1.65 or about 0.61, at 1
        // it is 1.42 or about 0.70.
        thing.size *= std::pow(std::lerp(1.65, 1.42, subtlety), _dice.Chance(0.6) ? 1 : -1);
        return thing;
      case Kind::kTurned:
        if (!thing.Floats() || !IsLopsided(*thing.image)) return std::nullopt;
        // From about 74 degrees at subtlety 0 down to about 46 at 1, either way round.
        thing.angle += std::lerp(1.3, 0.8, subtlety) * (_dice.Chance(0.5) ? 1 : -1);
        return thing;
      case Kind::kSwapped:
        // The pick may be the glyph that is already there; ChangeThing's strength test then turns
        // it down.
        thing.glyph = _dice.Pick(thing.cast.glyphs);
        thing.image = _glyphs.Get(thing.glyph);
        return thing;
      case Kind::kDetail:
        break;
    }
    return std::nullopt;
  }

  Image Repainted(const Image& image) {
    return _dice.Chance(0.6) ? Recoloured(image, _dice.Pick({0.45, 0.62, 0.78}), true)
                             : Recoloured(image, _dice.Pick({0.14, 0.3, 0.5}), false);
  }

  // Whether the silhouette has a side that it faces; a flipped pattern alone is too hard to see.
  static bool IsLopsided(const Image& image) {
    // The top bit is set from an alpha of 128 up. Columns outside the image count as empty,
    // because a shifted axis can point there.
    const auto covers = [&](int x, int y) {
      return x >= 0 && x < image.width && image.At(x, y) >> 31 != 0;
    };
    // The axis is tried a little to each side, because a symmetric glyph may sit off centre.
    for (int shift = -12; shift <= 12; shift += 2) {
      // A shift of 12 moves the axis by 6 pixels. With 1000 covered pixels, fewer than 200 without
      // a partner at one of the axes make the glyph symmetric.
      int covered = 0, unmatched = 0;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          covered += covers(x, y);
          unmatched += covers(x, y) && !covers(image.width - 1 - x + shift, y);
        }
      }
      if (unmatched < 0.2 * covered) return false;
    }
    return true;
  }

  // Adds the difference's zone when it suits the level.
  bool Accept(const Contrast& contrast) {
    const bool tutorial = _difficulty.tutorial && _puzzle.zones.empty();
    if (contrast.strength < _difficulty.leastStrength) return false;
    if (contrast.strength > _difficulty.mostStrength) return false;
    const Polygon zone = ZoneAround(contrast.hull);
    const Box box = Bounds(zone);
    if (!(tutorial ? kTutorialArea : kPicture.Grown(-2)).Holds(box)) return false;
    if (tutorial && std::min(box.Width(), box.Height()) < kTutorialZone) return false;
    if (std::max(box.Width(), box.Height()) > kLargestZone) return false;
    for (const Polygon& other : _puzzle.zones) {
      // Compares boxes rather than outlines, which is stricter, and keeps them at least 4 apart.
      if (Bounds(other).Grown(4).Meets(box)) return false;
    }
    _puzzle.zones.push_back(zone);
    return true;
  }

  Puzzle Finish() {
    for (int side = 0; side < 2; ++side) {
      _puzzle.pictures[side] = Compose(_scene.BackdropWith(_details[side]), _things[side]);
    }
    return std::move(_puzzle);
  }

  const Scene& _scene;
  const Difficulty& _difficulty;
  Glyphs& _glyphs;
  Dice& _dice;
  Image _plain;
  // Both sides start as the scene's things, and an altered thing replaces its original on one side
  // only.
  std::array<std::vector<Thing>, 2> _things;
  std::array<std::vector<int>, 2> _details;
  std::vector<int> _untriedDetails;
  Puzzle _puzzle;
};

}  // namespace

// Gives nullopt when three rounds of the deck do not fill the level. The dice have moved on by
// then, so another try with them is dealt differently.
std::optional<Puzzle> MakePuzzle(const Scene& scene, const Difficulty& difficulty, Glyphs& glyphs,
                                 Dice& dice) {
  return Designer(scene, difficulty, glyphs, dice).Design();
}

}  // namespace levels
