// Digests, and the text forms of bytes. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace base {

Bytes Md5(ByteView bytes);
Bytes Sha256(ByteView bytes);

// SipHash-2-4: a fast hash whose results cannot be foreseen, or made to collide, without its key.
std::uint64_t SipHash(const std::array<std::uint64_t, 2>& key, std::string_view text);

// Lower case, two digits a byte.
std::string ToHex(ByteView bytes);

std::string ToBase64(ByteView bytes);
// Skips white space. Throws FormatError.
Bytes FromBase64(std::string_view text);

}  // namespace base
