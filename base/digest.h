// Digests, and the text forms of bytes. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"

namespace base {

Bytes Md5(ByteView bytes);
Bytes Sha256(ByteView bytes);

// Lower case, two digits a byte.
std::string ToHex(ByteView bytes);

std::string ToBase64(ByteView bytes);
// Skips white space. Throws FormatError.
Bytes FromBase64(std::string_view text);

}  // namespace base
