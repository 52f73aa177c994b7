// What a theme paints its backdrop on and hands its cast to. Used by one thread at a time.
//
// A theme runs several times for one level: once as it is, and again for each changed detail. So
// it takes its randomness from the stage alone, and the same amount whatever Differs answers.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tools/levels/canvas.h"
#include "tools/levels/dice.h"

namespace levels {

// Things of one sort, which may stand in for each other.
struct Cast {
  Place place;
  int count;    // In a level of middling fullness; fewer appear when there is no room.
  double size;  // The longer side in pixels, before perspective.
  std::u32string_view glyphs;
  std::optional<Point> pin;  // A fixed spot, which needs no free room.
};

class Stage : public Canvas, public Dice {
 public:
  // `visit` counts the theme's earlier levels; `changed` lists the details that differ.
  Stage(Image& backdrop, Image* places, uint32_t seed, int visit, std::span<const int> changed);

  // Declares a detail of the backdrop, and answers whether this picture has its other form.
  bool Differs();
  template <typename T>
  T Either(T usual, T other) {
    return Differs() ? other : usual;
  }
  // `color`, or as a detail one that also differs in lightness.
  Color Repaintable(Color color);

  // Takes the choices in turn from one level of the theme to the next.
  template <typename T>
  T InTurn(std::initializer_list<T> choices) const {
    return choices.begin()[_visit % choices.size()];
  }

  // Things that stand or swim shrink toward the line `y`.
  void SetHorizon(double y) { _horizon = y; }
  // Earlier casts get their room first, so list the large things before the small.
  void Put(std::initializer_list<Cast> casts) { _casts.insert(_casts.end(), casts); }
  // Stands one of `glyphs` exactly on (x, y).
  void Pin(double x, double y, double size, std::u32string_view glyphs);

  int DetailCount() const { return _detailCount; }
  std::optional<double> Horizon() const { return _horizon; }
  const std::vector<Cast>& Casts() const { return _casts; }

 private:
  int _visit;
  std::span<const int> _changed;
  int _detailCount = 0;
  std::optional<double> _horizon;
  std::vector<Cast> _casts;
};

}  // namespace levels
