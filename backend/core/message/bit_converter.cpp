#include "backend/core/message/bit_converter.h"

#include <stdexcept>

namespace Tavro {

const EndianBitConverter& EndianBitConverter::Big() {
  static const BigEndianBitConverter kBig;
  return kBig;
}

std::uint64_t EndianBitConverter::FromBytes(base::ByteView buffer, int index, int bytes) const {
  if (index < 0) throw std::out_of_range("index");
  if (bytes < 0 || std::int64_t{index} + bytes > std::ssize(buffer)) {
    throw std::out_of_range("bytes");
  }
  return FromBytesImpl(buffer.subspan(index, bytes));
}

base::Bytes EndianBitConverter::ToBytes(std::uint64_t value, int bytes) const {
  if (bytes < 0) throw std::out_of_range("bytes");
  base::Bytes result(bytes);
  ToBytesImpl(value, result);
  return result;
}

}  // namespace Tavro
