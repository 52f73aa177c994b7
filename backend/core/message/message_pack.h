// The MessagePack form of a message, as the binary transports carry it. A writer serves one thread
// at a time; the reader serves any.
#pragma once

#include <cstddef>
#include <span>

#include "base/value.h"

namespace Tavro::MessagePack {

// Writes into a buffer that the caller keeps between messages and that only grows, by doubling.
// Bytes are written as a list of integers, and a record as the map it converts to.
class MessagePackSerializerNonAlloc {
 public:
  // Gives the buffer from its beginning to the end of the message. The bytes before `start` are
  // left as they are, for the header of a frame.
  std::span<std::uint8_t> Serialize(base::Bytes& buffer, std::size_t start, const base::Map& map);
  std::span<std::uint8_t> Serialize(base::Bytes& buffer, const base::Map& map) {
    return Serialize(buffer, 0, map);
  }

  // The largest size to which this writer has grown a buffer.
  std::size_t MaxUsedBufferSize() const { return _maxUsedBufferSize; }
  void SetMaxUsedBufferSize(std::size_t size) { _maxUsedBufferSize = size; }

 private:
  std::size_t _maxUsedBufferSize = 0;
};

class MessagePackDeserializer {
 public:
  // Reads one value and ignores what follows it. An extension value reads as null, its type and
  // data passed over, and a key that is no text as the empty key, read whole. Throws
  // base::FormatError for input that is cut off, nested too deeply or made of too many values.
  static base::Value Parse(base::ByteView bytes);
};

}  // namespace Tavro::MessagePack
