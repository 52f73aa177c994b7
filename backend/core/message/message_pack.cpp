#include "backend/core/message/message_pack.h"

#include <algorithm>
#include <cstring>

#include "backend/core/message/bit_converter.h"
#include "backend/core/message/message_limits.h"
#include "backend/core/message/quarn_object.h"
#include "base/json.h"
#include "base/text.h"

namespace Tavro::MessagePack {
namespace {

using base::List;
using base::Map;
using base::Value;

enum TypeByte : std::uint8_t {
  kFixMap = 0x80,
  kFixArray = 0x90,
  kFixStr = 0xA0,
  kNil = 0xC0,
  kFalse = 0xC2,
  kTrue,
  kBin8,
  kBin16,
  kBin32,
  kExt8,
  kExt16,
  kExt32,
  kFloat32,
  kFloat64,
  kUInt8,
  kUInt16,
  kUInt32,
  kUInt64,
  kInt8,
  kInt16,
  kInt32,
  kInt64,
  kFixExt1,
  kFixExt16 = 0xD8,
  kStr8,
  kStr16,
  kStr32,
  kArray16,
  kArray32,
  kMap16,
  kMap32,
  kNegativeFixInt,
};

class Writer {
 public:
  Writer(base::Bytes& buffer, std::size_t start) : _buffer(buffer), _position(start) {}

  std::size_t Position() const { return _position; }

  void WriteMap(const Map& map) {
    WriteCount(map.Count(), kFixMap, kMap16, kMap32);
    for (const auto& [key, value] : map) {
      WriteString(key);
      DoSerialize(value);
    }
  }

 private:
  static constexpr std::size_t kLongestNumber = 9;
  static constexpr std::size_t kLongestHeader = 5;

  void DoSerialize(const Value& value) {
    EnsureCapacity(1);
    value.Visit([&]<class T>(const T& held) {
      if constexpr (std::same_as<T, std::nullptr_t>) {
        Put(kNil);
      } else if constexpr (std::same_as<T, bool>) {
        Put(held ? kTrue : kFalse);
      } else if constexpr (std::same_as<T, std::string>) {
        WriteString(held);
      } else if constexpr (std::same_as<T, Map>) {
        WriteMap(held);
      } else if constexpr (std::same_as<T, List> || std::same_as<T, base::Bytes>) {
        WirteArray(held);
      } else if constexpr (std::same_as<T, std::uint64_t> || std::floating_point<T>) {
        EnsureCapacity(1 + sizeof(T));
        Put<T>(std::integral<T> ? kUInt64 : sizeof(T) == 4 ? kFloat32 : kFloat64, held);
      } else if constexpr (std::integral<T>) {
        WriteInteger(held);
      } else {
        WriteRecord(held.get());
      }
    });
  }

  void WriteRecord(const base::Object* object) {
    const auto* record = dynamic_cast<const IQuarnObjectConvertable*>(object);
    record ? WriteMap(record->ConvertToQuarnObject()) : Put(kNil);
  }

  template <class Range>
  void WirteArray(const Range& elements) {
    WriteCount(elements.end() - elements.begin(), kFixArray, kArray16, kArray32);
    for (const auto& element : elements) DoSerialize(element);
  }

  // The lowest number of each signed width takes the next wider form.
  void WriteInteger(std::int64_t value) {
    EnsureCapacity(kLongestNumber);
    if (value > -32 && value <= INT8_MAX) return Put(value);
    if (value > 0) {
      if (value <= UINT8_MAX) return Put<std::uint8_t>(kUInt8, value);
      if (value <= UINT16_MAX) return Put<std::uint16_t>(kUInt16, value);
      if (value <= UINT32_MAX) return Put<std::uint32_t>(kUInt32, value);
    } else {
      if (value > INT8_MIN) return Put<std::int8_t>(kInt8, value);
      if (value > INT16_MIN) return Put<std::int16_t>(kInt16, value);
      if (value > INT32_MIN) return Put<std::int32_t>(kInt32, value);
    }
    Put<std::int64_t>(kInt64, value);
  }

  void WriteString(std::string_view text) {
    const std::size_t length = text.size();
    EnsureCapacity(length + kLongestHeader);
    if (length < 32) {
      Put(kFixStr + length);
    } else if (length <= UINT8_MAX) {
      Put<std::uint8_t>(kStr8, length);
    } else if (length <= UINT16_MAX) {
      Put<std::uint16_t>(kStr16, length);
    } else {
      Put<std::uint32_t>(kStr32, length);
    }
    std::memcpy(_buffer.data() + _position, text.data(), length);
    _position += length;
  }

  void WriteCount(std::size_t count, TypeByte fixed, TypeByte narrow, TypeByte wide) {
    EnsureCapacity(count + kLongestHeader);
    if (count < 16) return Put(fixed + count);
    if (count <= UINT16_MAX) return Put<std::uint16_t>(narrow, count);
    Put<std::uint32_t>(wide, count);
  }

  void EnsureCapacity(std::size_t more) {
    if (_position + more > _buffer.size()) [[unlikely]] {
      _buffer.resize(std::max(_position + more, 2 * _buffer.size()));
    }
  }

  // These two write into room that has been made.
  void Put(std::uint8_t byte) { _buffer[_position++] = byte; }

  template <class T>
  void Put(TypeByte type, std::type_identity_t<T> payload) {
    Put(type);
    BigEndianBitConverter().ToBytesImpl(std::bit_cast<BitsOf<T>>(payload),
                                        {_buffer.data() + _position, sizeof(T)});
    _position += sizeof(T);
  }

  base::Bytes& _buffer;
  std::size_t _position;
};

class Reader {
 public:
  explicit Reader(base::ByteView bytes) : _rest(bytes) {}

  Value Parse(int depth) { return Parse(Read<std::uint8_t>(), depth); }

 private:
  Value Parse(std::uint8_t type, int depth) {
    if (type < kFixMap || type >= kNegativeFixInt) return int{static_cast<std::int8_t>(type)};
    if (type < kFixArray) return ReadMap(type - kFixMap, depth + 1);
    if (type < kFixStr) return ReadArray(type - kFixArray, depth + 1);
    if (type < kNil || (type >= kStr8 && type <= kStr32)) return ReadString(type);
    switch (type) {
      case kFalse:
      case kTrue:
        return type == kTrue;
      case kBin8:
        return ReadBytes(Read<std::uint8_t>());
      case kBin16:
        return ReadBytes(Read<std::uint16_t>());
      case kBin32:
        return ReadBytes(Read<std::uint32_t>());
      case kFloat32:
        return Read<float>();
      case kFloat64:
        return Read<double>();
      case kUInt8:
        return int{Read<std::uint8_t>()};
      case kUInt16:
        return Read<std::uint16_t>();
      case kUInt32:
        return Read<std::uint32_t>();
      case kUInt64:
        return Read<std::uint64_t>();
      case kInt8:
        return int{Read<std::int8_t>()};
      case kInt16:
        return int{Read<std::int16_t>()};
      case kInt32:
        return Read<std::int32_t>();
      case kInt64:
        return Read<std::int64_t>();
      case kArray16:
        return ReadArray(Read<std::uint16_t>(), depth + 1);
      case kArray32:
        return ReadArray(Read<std::uint32_t>(), depth + 1);
      case kMap16:
        return ReadMap(Read<std::uint16_t>(), depth + 1);
      case kMap32:
        return ReadMap(Read<std::uint32_t>(), depth + 1);
      case kExt8:
        return SkipExtension(Read<std::uint8_t>());
      case kExt16:
        return SkipExtension(Read<std::uint16_t>());
      case kExt32:
        return SkipExtension(Read<std::uint32_t>());
      default:
        if (type >= kFixExt1 && type <= kFixExt16) return SkipExtension(1 << (type - kFixExt1));
        return nullptr;
    }
  }

  static bool IsText(std::uint8_t type) {
    return (type >= kFixStr && type < kNil) || (type >= kStr8 && type <= kStr32);
  }

  Map ReadMap(std::size_t count, int depth) {
    Admit(count, 2 * count, depth);
    Map map;
    map.Reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto type = Read<std::uint8_t>();
      // A key of another kind, such as a peer's number, is the empty key. It is read whole, so
      // that its payload is not taken for the value and what follows.
      if (!IsText(type)) [[unlikely]] {
        Parse(type, depth);
        map.Set("", Parse(depth));
        continue;
      }
      const std::string_view key = TakeText(type);
      if (base::IsAscii(key)) {
        map.Set(key, Parse(depth));
      } else {
        map.Set(Decode(key), Parse(depth));
      }
    }
    return map;
  }

  List ReadArray(std::size_t count, int depth) {
    Admit(count, count, depth);
    List list;
    std::vector<Value>& elements = list.Elements();
    elements.reserve(count);
    for (std::size_t i = 0; i < count; ++i) elements.push_back(Parse(depth));
    return list;
  }

  // Checks the claims of a map or a list before anything is allocated for it.
  void Admit(std::size_t count, std::size_t leastBytes, int depth) {
    Expect(leastBytes);
    if (depth > base::kMaxNesting) throw base::FormatError("The message is nested too deeply");
    _values += count;
    if (_values > kMaxMessageValues) throw base::FormatError("The message has too many values");
  }

  // A peer's own types, and its timestamps, have no value here; what follows them is read as sent.
  std::nullptr_t SkipExtension(std::size_t length) {
    Take(1 + length);
    return nullptr;
  }

  std::string ReadString(std::uint8_t type) { return Decode(TakeText(type)); }

  static std::string Decode(std::string_view bytes) {
    if (base::IsAscii(bytes)) return std::string(bytes);
    std::string text;
    base::AppendValidUtf8(text, bytes);
    return text;
  }

  // Empty for a type that is no text.
  std::string_view TakeText(std::uint8_t type) {
    std::size_t length = 0;
    if (type >= kFixStr && type < kNil) length = type - kFixStr;
    if (type == kStr8) length = Read<std::uint8_t>();
    if (type == kStr16) length = Read<std::uint16_t>();
    if (type == kStr32) length = Read<std::uint32_t>();
    return base::AsText(Take(length));
  }

  base::Bytes ReadBytes(std::size_t length) {
    const base::ByteView bytes = Take(length);
    return {bytes.begin(), bytes.end()};
  }

  template <class T>
  T Read() {
    const std::uint64_t bits = BigEndianBitConverter().FromBytesImpl(Take(sizeof(T)));
    return std::bit_cast<T>(static_cast<BitsOf<T>>(bits));
  }

  base::ByteView Take(std::size_t count) {
    Expect(count);
    return std::exchange(_rest, _rest.subspan(count)).first(count);
  }

  void Expect(std::size_t count) const {
    if (count > _rest.size()) [[unlikely]]
      FailCutOff();
  }

  [[noreturn]] static void FailCutOff() { throw base::FormatError("The message is cut off"); }

  base::ByteView _rest;
  std::size_t _values = 0;
};

}  // namespace

std::span<std::uint8_t> MessagePackSerializerNonAlloc::Serialize(base::Bytes& buffer,
                                                                 std::size_t start,
                                                                 const Map& map) {
  const std::size_t sizeBefore = buffer.size();
  Writer writer(buffer, start);
  writer.WriteMap(map);
  if (buffer.size() > sizeBefore) _maxUsedBufferSize = std::max(_maxUsedBufferSize, buffer.size());
  return {buffer.data(), writer.Position()};
}

Value MessagePackDeserializer::Parse(base::ByteView bytes) { return Reader(bytes).Parse(0); }

}  // namespace Tavro::MessagePack
