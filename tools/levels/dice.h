// The random choices that drawing needs, the same for the same seed. One thread at a time.
#pragma once

#include <initializer_list>
#include <iterator>
#include <utility>

#include "base/random.h"

namespace levels {

// All choices draw from one generator, so adding, dropping or reordering a call changes every
// later choice for the same seed.
class Dice {
 public:
  explicit Dice(uint32_t seed) : _random(seed) {}

  double Between(double low, double high) { return low + (high - low) * _random.Fraction(); }
  double Around(double middle, double reach) { return Between(middle - reach, middle + reach); }
  int Index(int count) { return _random.Range(0, count); }
  bool Chance(double probability) { return _random.Chance(probability); }

  template <typename Choices>
  typename Choices::value_type Pick(const Choices& choices) {
    // There must be at least one choice.
    return std::begin(choices)[Index(static_cast<int>(std::size(choices)))];
  }
  template <typename T>
  T Pick(std::initializer_list<T> choices) {
    return Pick<std::initializer_list<T>>(choices);
  }

  template <typename Items>
  void Shuffle(Items& items) {
    // Settles the last slot first: with 3 items, slot 2 swaps with one of 0 to 2, then slot 1 with
    // 0 or 1. Fewer than two items use no draw.
    for (int i = static_cast<int>(items.size()); i > 1; --i)
      std::swap(items[i - 1], items[Index(i)]);
  }

 private:
  base::Random _random;
};

}  // namespace levels
