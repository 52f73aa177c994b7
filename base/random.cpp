/*
 * Mixes an atomic counter into repeatable numbers, from which the ranges and fractions are drawn;
 * secure bytes and fresh seeds come from OpenSSL instead.
 */
#include "base/random.h"

#include <cstring>
#include <stdexcept>

#include <openssl/rand.h>

namespace base {

// SplitMix64: its whole state is one counter, so threads share it without a lock.
std::uint64_t Random::Next() {
  std::uint64_t bits = _state += 0x9E3779B97F4A7C15;
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
  return bits ^ (bits >> 31);
}

int Random::Range(int low, int high) {
  if (high <= low) return low;
  // Widened first, as the span may not fit an int. Range(3, 7) has a span of 4 and adds 0 to 3,
  // which gives 3 to 6.
  const auto span = static_cast<std::uint64_t>(std::int64_t{high} - low);
  return static_cast<int>(low + static_cast<std::int64_t>(Next() % span));
}

float Random::Range(float low, float high) {
  return low + static_cast<float>(Fraction()) * (high - low);
}

// The 53 bits that are left fit a double exactly, so the largest result is 1 - 2^-53.
double Random::Fraction() { return static_cast<double>(Next() >> 11) * 0x1p-53; }

Bytes SecureRandomBytes(std::size_t count) {
  Bytes bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
    throw std::runtime_error("The system has no random numbers to give");
  }
  return bytes;
}

std::uint64_t FreshSeed() {
  std::uint64_t seed = 0;
  std::memcpy(&seed, SecureRandomBytes(sizeof seed).data(), sizeof seed);
  return seed;
}

}  // namespace base
