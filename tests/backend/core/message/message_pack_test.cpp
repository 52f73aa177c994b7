/*
 * Checks the MessagePack writer and reader byte by byte, with the expected bytes spelled in hex.
 * Written values pass through Packed, which wraps each in a one-entry map and strips that wrapping
 * again, while Parse is fed bytes directly. Further tests cover how the caller's buffer is reused,
 * how extension values and odd keys are passed over without losing the place in the input, and how
 * truncated, deeply nested or oversized input is refused. The last test joins both directions in a
 * round trip.
 */
#include "backend/core/message/message_pack.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "backend/core/message/quarn_object.h"
#include "base/digest.h"
#include "base/errors.h"
#include "tests/support/net/hex.h"

namespace Tavro::MessagePack {
namespace {

using base::List;
using base::Map;
using base::Value;
using support::Concat;
using support::FromHex;

// Unlike the JSON writer, this one converts the object and packs the resulting map, so the bytes
// are those of {"r": 1}.
class Record final : public IQuarnObjectConvertable {
 public:
  QuarnObject ConvertToQuarnObject() const override { return QuarnObject{{"r", 1}}; }
};

// Brings the spaced, upper-case hex of the tables into the form that ToHex gives, so that the two
// can be compared as texts.
std::string Hex(std::string_view text) { return base::ToHex(FromHex(text)); }

// The bytes of a value, as the value of the one entry of {"a": value}.
std::string Packed(const Value& value) {
  base::Bytes buffer;
  const std::span<std::uint8_t> written =
      MessagePackSerializerNonAlloc().Serialize(buffer, Map{{"a", value}});
  // Skips 81 A1 61: a map of one entry, a text of one byte, and the letter a.
  return base::ToHex(base::ByteView(written).subspan(3));
}

TEST(MessagePack, WritesEachKindInItsForm) {
  EXPECT_EQ(Packed(1), "01");
  base::Bytes buffer;
  EXPECT_EQ(base::ToHex(MessagePackSerializerNonAlloc().Serialize(buffer, Map{{"a", 1}})),
            Hex("81 A1 61 01"));

  // Positive ints take the shortest unsigned form, up to 4294967295, and D3 beyond that. Each
  // negative form stops one short of what its width could hold: -31 is the last single byte, -32
  // takes D0, -128 takes D1 and -32768 takes D2. A std::uint64_t keeps all nine bytes even for 5,
  // a char16_t goes out as its number, and bytes go out as a list of numbers, not as binary data.
  const std::pair<Value, std::string> cases[] = {
      {127, "7F"},
      {128, "CC 80"},
      {255, "CC FF"},
      {256, "CD 01 00"},
      {65535, "CD FF FF"},
      {65536, "CE 00 01 00 00"},
      {std::int64_t{4294967295}, "CE FF FF FF FF"},
      {std::int64_t{4294967296}, "D3 00 00 00 01 00 00 00 00"},
      {-1, "FF"},
      {-31, "E1"},
      {-32, "D0 E0"},
      {-127, "D0 81"},
      {-128, "D1 FF 80"},
      {-32767, "D1 80 01"},
      {-32768, "D2 FF FF 80 00"},
      {std::numeric_limits<std::int32_t>::min(), "D3 FF FF FF FF 80 00 00 00"},
      {std::uint64_t{5}, "CF 00 00 00 00 00 00 00 05"},
      {std::uint16_t{300}, "CD 01 2C"},
      {std::int8_t{-5}, "FB"},
      {char16_t{u'A'}, "41"},
      {1.5f, "CA 3F C0 00 00"},
      {1.5, "CB 3F F8 00 00 00 00 00 00"},
      {true, "C3"},
      {false, "C2"},
      {nullptr, "C0"},
      {"", "A0"},
      {"ab", "A2 61 62"},
      {base::Bytes{1, 2, 200}, "93 01 02 CC C8"},
      {List{}, "90"},
      {Map{}, "80"},
      {Value(std::make_shared<Record>()), "81 A1 72 01"},
  };
  for (const auto& [value, bytes] : cases) EXPECT_EQ(Packed(value), Hex(bytes)) << bytes;

  // The headers that depend on a length.
  const auto prefix = [](const Value& value, std::size_t size) {
    // Two hex digits stand for one byte, so size counts bytes of the header.
    return Packed(value).substr(0, 2 * size);
  };
  // Texts switch header at 32, 256 and 65536 bytes, and lists at 16 and 65536 entries. The short
  // forms hold the length in the first byte itself: 31 is A0 + 1F = BF.
  EXPECT_EQ(prefix(std::string(31, 'x'), 1), "bf");
  EXPECT_EQ(prefix(std::string(32, 'x'), 2), "d920");
  EXPECT_EQ(prefix(std::string(255, 'x'), 2), "d9ff");
  EXPECT_EQ(prefix(std::string(300, 'x'), 3), "da012c");
  EXPECT_EQ(prefix(std::string(65536, 'x'), 5), "db00010000");
  EXPECT_EQ(prefix(List(std::vector<Value>(15, 0)), 1), "9f");
  EXPECT_EQ(prefix(List(std::vector<Value>(16, 0)), 3), "dc0010");
  EXPECT_EQ(prefix(List(std::vector<Value>(65536, 0)), 5), "dd00010000");
  Map sixteen;
  // Adding 10 gives sixteen distinct two-digit keys, the smallest map that no longer fits the
  // one-byte header.
  for (int i = 0; i < 16; ++i) sixteen.Set(std::to_string(i + 10), i);
  EXPECT_EQ(prefix(sixteen, 3), "de0010");
}

TEST(MessagePack, WritesAfterTheCallersHeaderIntoABufferThatOnlyGrows) {
  base::Bytes buffer = FromHex("01 02 03 04 05 06 07 08");
  MessagePackSerializerNonAlloc writer;
  const Map message{{"abc", "defgh"}};
  // The first five bytes are left alone and the message overwrites from the sixth on. It takes 11
  // bytes, so 16 are in use although the buffer ends at 32; the length to send is that of the
  // returned span, not of the buffer.
  const std::span<std::uint8_t> written = writer.Serialize(buffer, 5, message);
  EXPECT_EQ(base::ToHex(written), Hex("01 02 03 04 05 81 A3 61 62 63 A5 64 65 66 67 68"));
  // Each growth at least doubles.
  EXPECT_EQ(buffer.size(), 32u);
  EXPECT_EQ(writer.MaxUsedBufferSize(), 32u);

  // Once it has grown, the same message needs nothing new.
  const std::uint8_t* storage = buffer.data();
  writer.Serialize(buffer, 5, message);
  // Without an offset the message starts at the front of the buffer, over the caller's header.
  writer.Serialize(buffer, message);
  EXPECT_EQ(buffer.data(), storage);
  EXPECT_EQ(buffer.size(), 32u);
}

TEST(MessagePack, ReadsEachKind) {
  // C1, which the format leaves unused, reads as null. A byte that is not valid UTF-8 becomes
  // U+FFFD and the text goes on after it, and a repeated key takes the later value.
  const std::pair<std::string, Value> cases[] = {
      {"05", 5},
      {"E0", -32},
      {"CC 80", 128},
      {"CD 01 2C", std::uint16_t{300}},
      {"CE 00 01 00 00", std::uint32_t{65536}},
      {"CF FF FF FF FF FF FF FF FF", std::numeric_limits<std::uint64_t>::max()},
      {"D0 80", -128},
      {"D1 FF 80", -128},
      {"D2 80 00 00 00", std::numeric_limits<std::int32_t>::min()},
      {"D3 00 00 00 01 00 00 00 00", std::int64_t{4294967296}},
      {"CA 3F C0 00 00", 1.5f},
      {"CB 3F F8 00 00 00 00 00 00", 1.5},
      {"C0", nullptr},
      {"C1", nullptr},
      {"C3", true},
      {"C4 02 AB CD", FromHex("AB CD")},
      {"C5 00 01 AB", FromHex("AB")},
      {"C6 00 00 00 00", base::Bytes{}},
      {"A2 C3 A9", "é"},
      {"A2 FF 61",
       "\xEF\xBF\xBD"
       "a"},
      {"D9 01 61", "a"},
      {"DB 00 00 00 01 61", "a"},
      {"92 01 A1 62", List{1, "b"}},
      {"DC 00 01 C0", List{nullptr}},
      {"DD 00 00 00 00", List{}},
      {"82 A1 61 01 A1 61 02", Map{{"a", 2}}},
      // A key that is no text is the empty key, and the next byte begins the value.
      {"81 01 02", Map{{"", 2}}},
      {"DE 00 01 A1 61 90", Map{{"a", List{}}}},
      {"DF 00 00 00 01 D9 01 6B C2", Map{{"k", false}}},
  };
  for (const auto& [bytes, value] : cases) {
    EXPECT_EQ(MessagePackDeserializer::Parse(FromHex(bytes)), value) << bytes;
  }

  // The length 0x9000 is 36864, which has the top bit of its 16 bits set; read as a signed number
  // it would be negative.
  const base::Bytes text = Concat({FromHex("DA 90 00"), support::Repeated('x', 36864)});
  EXPECT_EQ(MessagePackDeserializer::Parse(text), Value(std::string(36864, 'x')));
  // What follows the value is not read.
  EXPECT_EQ(MessagePackDeserializer::Parse(FromHex("01 FF FF")), Value(1));
}

// A peer's library may write its own types and its timestamps as extension values.
TEST(MessagePack, PassesOverExtensionValuesOfEverySize) {
  // The header of each, and the length of the data that follows its type byte.
  const std::pair<std::string, std::size_t> extensions[] = {
      {"D4", 1},
      {"D5", 2},
      {"D6", 4},
      {"D7", 8},
      {"D8", 16},
      {"C7 00", 0},
      {"C7 05", 5},
      {"C7 FF", 255},
      {"C8 00 00", 0},
      {"C8 01 00", 256},
      {"C9 00 00 00 00", 0},
      {"C9 00 00 00 03", 3},
      {"C9 00 01 00 00", 65536},
  };
  for (const auto& [header, length] : extensions) {
    // Data that would read as a value of its own: a fixint 1 a byte.
    const base::Bytes extension =
        Concat({FromHex(header), FromHex("FF"), support::Repeated(0x01, length)});
    // The extension turns into null, and the entry after it shows that exactly its header, type
    // byte and data were passed over. One byte too few would read a 01 of the data as the next
    // key.
    EXPECT_EQ(MessagePackDeserializer::Parse(
                  Concat({FromHex("82 A1 61"), extension, FromHex("A1 62 01")})),
              Value(Map{{"a", nullptr}, {"b", 1}}))
        << header;
    EXPECT_EQ(MessagePackDeserializer::Parse(Concat({FromHex("93"), extension, FromHex("02 03")})),
              Value(List{nullptr, 2, 3}))
        << header;
    EXPECT_EQ(MessagePackDeserializer::Parse(extension), Value()) << header;

    // Cut off in its length, its type or its data, or one byte short.
    std::vector<std::size_t> cuts = {extension.size() - 1};
    // The longest header takes 5 bytes and the type one more, so cutting after 1 to 7 bytes covers
    // every place inside them and the start of the data. The cut one byte short is added
    // separately, which spares trying all 65536 lengths.
    for (std::size_t kept = 1; kept < std::min<std::size_t>(extension.size(), 8); ++kept) {
      cuts.push_back(kept);
    }
    int accepted = 0;
    for (const std::size_t kept : cuts) {
      // The prefix opens a map whose key "a" still waits for its value, so the input ends inside
      // the extension.
      const base::Bytes cut = Concat({FromHex("81 A1 61"), base::ByteView(extension).first(kept)});
      try {
        MessagePackDeserializer::Parse(cut);
        ++accepted;
      } catch (const base::FormatError&) {
      }
    }
    EXPECT_EQ(accepted, 0) << header;
  }
}

// A peer's library may write a number, or another kind, as a key.
TEST(MessagePack, ReadsAKeyThatIsNoTextWholeAsTheEmptyKey) {
  // The whole key has to be consumed, not just its first byte. In the fourth row the key is binary
  // data holding A1 62, which would itself read as the key "b"; if the reader stopped after the
  // length, 6 would land under "b" and not under the empty key.
  const std::pair<std::string, Value> cases[] = {
      {"82 CD 03 E8 A1 78 A1 62 01", Map{{"", "x"}, {"b", 1}}},
      {"82 D3 00 00 00 01 00 00 00 00 02 A1 62 03", Map{{"", 2}, {"b", 3}}},
      {"82 CB 3F F8 00 00 00 00 00 00 04 A1 62 05", Map{{"", 4}, {"b", 5}}},
      {"82 C4 02 A1 62 06 A1 62 07", Map{{"", 6}, {"b", 7}}},
      {"82 92 01 A1 62 08 A1 62 09", Map{{"", 8}, {"b", 9}}},
      {"82 81 A1 6B A1 62 0A A1 62 0B", Map{{"", 10}, {"b", 11}}},
      {"82 D5 01 A1 62 0C A1 62 0D", Map{{"", 12}, {"b", 13}}},
      {"82 C0 0E A1 62 0F", Map{{"", 14}, {"b", 15}}},
  };
  for (const auto& [bytes, value] : cases) {
    EXPECT_EQ(MessagePackDeserializer::Parse(FromHex(bytes)), value) << bytes;
  }
}

TEST(MessagePack, StaysInsideItsBytes) {
  // The input ends too early in each case: before any value, inside a number, text or key, or
  // before the entries that a count promises. In the last row 65535 entries are announced and one
  // byte follows.
  const std::string cases[] = {
      "",
      "92 01",
      "A5 61 62",
      "CD 01",
      "CF 00 00",
      "C4 05 01",
      "81 A1 61",
      "81 CD 03",
      "81 CD 00 01",
      // Counts and lengths far beyond the input fail before anything is made for them.
      "DB FF FF FF FF",
      "C6 7F FF FF FF",
      "DD 7F FF FF FF",
      "DD FF FF FF FF",
      "DF 7F FF FF FF",
      "DF 80 00 00 00 A1 61 01",
      "DE FF FF 01",
  };
  for (const std::string& bytes : cases) {
    EXPECT_THROW(MessagePackDeserializer::Parse(FromHex(bytes)), base::FormatError) << bytes;
  }
}

TEST(MessagePack, RefusesNestingDeeperThan256AndFloodsOfValues) {
  // 0x91 opens a list of one element, so each repetition adds a level, and the nil at the centre
  // adds none.
  const auto nested = [](std::size_t depth) {
    return Concat({support::Repeated(0x91, depth), FromHex("C0")});
  };
  EXPECT_NO_THROW(MessagePackDeserializer::Parse(nested(256)));
  EXPECT_THROW(MessagePackDeserializer::Parse(nested(257)), base::FormatError);
  EXPECT_THROW(MessagePackDeserializer::Parse(nested(1'000'000)), base::FormatError);

  // Each nil takes a byte of input but a whole value in memory.
  const std::size_t count = (1 << 21) + 1;
  // The count in the header, 0x00200001, is 2097153 and must match the constant above. As all the
  // nils are present, the refusal comes from the number of values and not from missing input.
  const base::Bytes flood = Concat({FromHex("DD 00 20 00 01"), support::Repeated(0xC0, count)});
  EXPECT_THROW(MessagePackDeserializer::Parse(flood), base::FormatError);
}

TEST(MessagePack, ReaderTakesBackWhatTheWriterWrote) {
  Map large;
  // 100,000 entries need the 32-bit map header, and the text of 70,000 letters below needs the
  // 32-bit text header. The map must also stay under the reader's limit on values.
  for (int i = 0; i < 100'000; ++i) large.Set("key" + std::to_string(i), i % 100);
  const QuarnObject message{
      {"t", "attr.getMulti"},
      {"id", 4},
      {"data", Map{{"keys", List{"a", "é", std::string(70'000, 'z')}},
                   {"n", std::int64_t{-1} << 40},
                   {"f", 0.25f},
                   {"d", 0.125},
                   {"u", std::uint64_t{1} << 63}}},
      {"large", large},
  };
  base::Bytes buffer;
  const std::span<std::uint8_t> written =
      MessagePackSerializerNonAlloc().Serialize(buffer, message);
  // The 64-bit numbers cover both ends: -1 shifted by 40 needs the signed form, and 1 shifted by
  // 63 is above the largest signed value and needs the unsigned one.
  EXPECT_EQ(MessagePackDeserializer::Parse(written), Value(message));
}

}  // namespace
}  // namespace Tavro::MessagePack
