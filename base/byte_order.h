// Building and reading the fields of binary frames. Any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace base {

inline void Append(Bytes& bytes, ByteView more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

inline bool StartsWith(ByteView bytes, ByteView prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// A field is as wide as its view, and at most four bytes.
inline std::uint32_t ReadLittleEndian(ByteView field) {
  std::uint32_t number = 0;
  for (std::size_t i = field.size(); i-- > 0;) number = number << 8 | field[i];
  return number;
}

inline void WriteLittleEndian(std::span<std::uint8_t> field, std::uint32_t number) {
  for (std::uint8_t& byte : field) {
    byte = static_cast<std::uint8_t>(number);
    number >>= 8;
  }
}

inline void AppendLittleEndian(Bytes& bytes, std::uint32_t number, std::size_t width) {
  bytes.resize(bytes.size() + width);
  WriteLittleEndian(std::span(bytes).last(width), number);
}

}  // namespace base
