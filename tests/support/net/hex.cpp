/*
 * Converts hexadecimal text to bytes and joins or repeats byte strings. Digit throws on a
 * character that is not a digit, so FromHex has only to skip the blanks and pair up the rest.
 */
#include "tests/support/net/hex.h"

#include <stdexcept>
#include <string>

namespace support {
namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("Not a hexadecimal digit: " + std::string(1, c));
}

}  // namespace

base::Bytes FromHex(std::string_view text) {
  base::Bytes bytes;
  // Holds the first digit of an unfinished pair, and -1 between pairs: for "4f" it keeps 4, then
  // pushes 4 * 16 + 15 = 79.
  int high = -1;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t') continue;
    if (high < 0) {
      high = Digit(c);
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + Digit(c)));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("An odd number of hexadecimal digits");
  return bytes;
}

base::Bytes Repeated(std::uint8_t byte, std::size_t count) { return base::Bytes(count, byte); }

base::Bytes Concat(std::initializer_list<base::ByteView> parts) {
  base::Bytes bytes;
  for (const base::ByteView part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

}  // namespace support
