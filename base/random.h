// Seedable random numbers that are the same on every platform. Not for secrets. Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "base/bytes.h"

namespace base {

class Random {
 public:
  explicit Random(std::uint64_t seed) : _state(seed) {}

  std::uint64_t Next();
  // From `low` up to but without `high`; `low` when there is nothing between them.
  int Range(int low, int high);
  float Range(float low, float high);
  // From 0 up to but without 1.
  double Fraction();
  bool Chance(double probability) { return Fraction() < probability; }

 private:
  std::atomic<std::uint64_t> _state;
};

// From the system's source of secrets.
Bytes SecureRandomBytes(std::size_t count);
std::uint64_t FreshSeed();

}  // namespace base
