// Raw DEFLATE and gzip. Any thread.
#pragma once

#include <cstddef>

#include "base/bytes.h"

namespace base {

inline constexpr std::size_t kMaxInflatedSize = 32 << 20;

// Raw deflate at the fastest level, for messages on the wire.
Bytes Deflate(ByteView bytes);
// Gzip at zlib's default level.
Bytes Gzip(ByteView bytes);

// These throw FormatError for damaged or cut-off input, and as soon as the output passes `limit`.
Bytes Inflate(ByteView bytes, std::size_t limit = kMaxInflatedSize);
// Into a buffer whose memory is used again.
void Inflate(ByteView bytes, Bytes& output, std::size_t limit = kMaxInflatedSize);
Bytes Gunzip(ByteView bytes, std::size_t limit = kMaxInflatedSize);

}  // namespace base
