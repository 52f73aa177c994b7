/*
 * Checks two helpers that work on raw bytes: the message compressor, by round trips, damaged input
 * and its output limit, and the writers of length fields, by comparing whole buffers. The
 * compressor reuses one output buffer between calls, so the order in which its results are read
 * matters.
 */
#include "backend/core/transport/transport.h"

#include <gtest/gtest.h>

#include "base/compression.h"
#include "base/digest.h"
#include "base/errors.h"
#include "tests/support/net/hex.h"

namespace Tavro::Quarn {
namespace {

using support::FromHex;

TEST(MessageCompressor, InflatesIntoOneBufferUpTo32MiB) {
  QuarnMessageCompressor compressor;
  base::Bytes text(3000);
  // The pattern repeats every 251 bytes, so the text compresses well.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>(i * 7 % 251);
  const base::Bytes compressed = QuarnMessageCompressor::Compress(text);
  // Raw DEFLATE: no zlib or gzip header in front.
  EXPECT_EQ(base::Inflate(compressed), text);

  // Compared with the text before the next Decompress, which writes to the same memory; a caller
  // that needs the bytes for longer has to copy them.
  const base::ByteView large = compressor.Decompress(compressed);
  EXPECT_EQ(base::Bytes(large.begin(), large.end()), text);
  const base::ByteView small =
      compressor.Decompress(QuarnMessageCompressor::Compress(FromHex("0102")));
  EXPECT_EQ(base::ToHex(small), "0102");
  EXPECT_EQ(small.data(), large.data());

  // The low bits of FF announce a final block of the reserved type 3, which is invalid DEFLATE.
  // The next input is valid but cut off halfway.
  EXPECT_THROW(compressor.Decompress(FromHex("FF FF FF FF")), base::FormatError);
  EXPECT_THROW(compressor.Decompress(base::ByteView(compressed).first(compressed.size() / 2)),
               base::FormatError);

  // A small input that expands beyond the limit stops there.
  constexpr std::size_t kLimit = 32 << 20;
  // Exactly 32 MiB is accepted; one byte more throws, although its compressed form is under 256
  // KiB.
  EXPECT_EQ(compressor.Decompress(QuarnMessageCompressor::Compress(base::Bytes(kLimit))).size(),
            kLimit);
  const base::Bytes bomb = QuarnMessageCompressor::Compress(base::Bytes(kLimit + 1));
  EXPECT_LT(bomb.size(), 256u << 10);
  EXPECT_THROW(compressor.Decompress(bomb), base::FormatError);
  // The compressor is still good afterwards.
  EXPECT_EQ(base::ToHex(compressor.Decompress(QuarnMessageCompressor::Compress(FromHex("03")))),
            "03");
}

TEST(BytesUtil, WritesLittleEndianLengthFields) {
  // The EE filler shows whether a write touches bytes outside its field. 258 is 0x0102, so its low
  // byte 02 comes first.
  base::Bytes bytes(6, 0xEE);
  BytesUtil::WriteInt(bytes, 1, 258);
  EXPECT_EQ(base::ToHex(bytes), base::ToHex(FromHex("EE 02010000 EE")));
  bytes.assign(6, 0xEE);
  BytesUtil::WriteInt3(bytes, 1, 258);
  EXPECT_EQ(base::ToHex(bytes), base::ToHex(FromHex("EE 020100 EE EE")));
  // The 02 at index 1 is left from the write before; the four FF bytes fill indexes 2 to 5, up to
  // the very end.
  BytesUtil::WriteInt(bytes, 2, -1);
  EXPECT_EQ(base::ToHex(bytes), base::ToHex(FromHex("EE 02 FFFFFFFF")));
  // Four bytes from index 3 would end at 7 in a buffer of 6. In the next line the offset itself is
  // past the end.
  EXPECT_THROW(BytesUtil::WriteInt(bytes, 3, 1), std::out_of_range);
  EXPECT_THROW(BytesUtil::WriteInt3(bytes, 7, 1), std::out_of_range);
}

}  // namespace
}  // namespace Tavro::Quarn
