// Bytes written out in tests as they appear on the wire.
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace support {

// Two hexadecimal digits a byte; blanks and line breaks between them are ignored. Throws
// std::invalid_argument for anything else.
base::Bytes FromHex(std::string_view text);

// `count` bytes of one value, for the long runs of a frame.
base::Bytes Repeated(std::uint8_t byte, std::size_t count);

// The parts one after another.
base::Bytes Concat(std::initializer_list<base::ByteView> parts);

}  // namespace support
