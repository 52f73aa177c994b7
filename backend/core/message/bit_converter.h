// Numbers to bytes and back in a fixed byte order. Any thread.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/bytes.h"

namespace Tavro {

template <class T>
using BitsOf = std::conditional_t<
    sizeof(T) == 1, std::uint8_t,
    std::conditional_t<sizeof(T) == 2, std::uint16_t,
                       std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

// The reads throw std::out_of_range for bytes that are not there.
class IBitConverter {
 public:
  virtual ~IBitConverter() = default;

  virtual std::uint64_t FromBytes(base::ByteView buffer, int index, int bytes) const = 0;
  virtual base::Bytes ToBytes(std::uint64_t value, int bytes) const = 0;

  template <class T>
    requires std::is_arithmetic_v<T>
  base::Bytes GetBytes(T value) const {
    return ToBytes(std::bit_cast<BitsOf<T>>(value), sizeof(T));
  }

  auto ToInt16(base::ByteView buffer, int index) const { return To<std::int16_t>(buffer, index); }
  auto ToInt32(base::ByteView buffer, int index) const { return To<std::int32_t>(buffer, index); }
  auto ToInt64(base::ByteView buffer, int index) const { return To<std::int64_t>(buffer, index); }
  auto ToUInt16(base::ByteView buffer, int index) const { return To<std::uint16_t>(buffer, index); }
  auto ToUInt32(base::ByteView buffer, int index) const { return To<std::uint32_t>(buffer, index); }
  auto ToUInt64(base::ByteView buffer, int index) const { return To<std::uint64_t>(buffer, index); }
  auto ToSingle(base::ByteView buffer, int index) const { return To<float>(buffer, index); }
  auto ToDouble(base::ByteView buffer, int index) const { return To<double>(buffer, index); }

 private:
  template <class T>
  T To(base::ByteView buffer, int index) const {
    return std::bit_cast<T>(static_cast<BitsOf<T>>(FromBytes(buffer, index, sizeof(T))));
  }
};

class EndianBitConverter : public IBitConverter {
 public:
  static const EndianBitConverter& Big();

  std::uint64_t FromBytes(base::ByteView buffer, int index, int bytes) const final;
  base::Bytes ToBytes(std::uint64_t value, int bytes) const final;

 protected:
  virtual std::uint64_t FromBytesImpl(base::ByteView bytes) const = 0;
  virtual void ToBytesImpl(std::uint64_t value, std::span<std::uint8_t> bytes) const = 0;
};

// The MessagePack codec calls the two operations directly, which allocates nothing.
class BigEndianBitConverter final : public EndianBitConverter {
 public:
  std::uint64_t FromBytesImpl(base::ByteView bytes) const override {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
  }

  void ToBytesImpl(std::uint64_t value, std::span<std::uint8_t> bytes) const override {
    for (std::size_t i = bytes.size(); i-- > 0; value >>= 8) {
      bytes[i] = static_cast<std::uint8_t>(value);
    }
  }
};

}  // namespace Tavro
