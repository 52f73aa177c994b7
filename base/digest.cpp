/*
 * Hashes bytes and converts them to and from hex and Base64 text. Both OpenSSL digests go through
 * one helper, while the keyed hash is computed here. Both Base64 directions pass their length
 * through one check, since OpenSSL takes it as an int.
 */
#include "base/digest.h"

#include <bit>
#include <climits>
#include <cstring>

#include <openssl/evp.h>

#include "base/errors.h"

namespace base {
namespace {

Bytes Digest(const EVP_MD* method, ByteView bytes) {
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, method, nullptr) != 1) {
    throw std::runtime_error("The digest is not available");
  }
  digest.resize(size);
  return digest;
}

// The limit is half of INT_MAX so that the encoded length, a third above the input's, fits an int
// too.
int Base64Size(std::size_t size) {
  if (size > INT_MAX / 2) throw FormatError("Too long for Base64");
  return static_cast<int>(size);
}

}  // namespace

Bytes Md5(ByteView bytes) { return Digest(EVP_md5(), bytes); }
Bytes Sha256(ByteView bytes) { return Digest(EVP_sha256(), bytes); }

std::uint64_t SipHash(const std::array<std::uint64_t, 2>& key, std::string_view text) {
  std::uint64_t v0 = key[0] ^ 0x736f6d6570736575;
  std::uint64_t v1 = key[1] ^ 0x646f72616e646f6d;
  std::uint64_t v2 = key[0] ^ 0x6c7967656e657261;
  std::uint64_t v3 = key[1] ^ 0x7465646279746573;
  const auto rounds = [&](int count) {
    for (int i = 0; i < count; ++i) {
      v0 += v1;
      v1 = std::rotl(v1, 13) ^ v0;
      v0 = std::rotl(v0, 32);
      v2 += v3;
      v3 = std::rotl(v3, 16) ^ v2;
      v0 += v3;
      v3 = std::rotl(v3, 21) ^ v0;
      v2 += v1;
      v1 = std::rotl(v1, 17) ^ v2;
      v2 = std::rotl(v2, 32);
    }
  };
  const auto take = [&](std::uint64_t word) {
    v3 ^= word;
    rounds(2);
    v0 ^= word;
  };

  const std::size_t whole = text.size() & ~std::size_t{7};
  for (std::size_t at = 0; at < whole; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    // Words are read as little-endian on every platform, so hashes agree between machines.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    take(word);
  }
  // Holds the length modulo 256 in the top byte and the 0 to 7 leftover bytes below. For 10 bytes
  // that is 10 << 56 | text[9] << 8 | text[8].
  std::uint64_t last = static_cast<std::uint64_t>(text.size()) << 56;
  for (std::size_t at = whole; at < text.size(); ++at) {
    last |= std::uint64_t{static_cast<unsigned char>(text[at])} << (8 * (at - whole));
  }
  take(last);
  v2 ^= 0xff;
  rounds(4);
  return v0 ^ v1 ^ v2 ^ v3;
}

std::string ToHex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

std::string ToBase64(ByteView bytes) {
  // One byte more for the NUL that EVP_EncodeBlock writes but does not count: 4 bytes give 8
  // characters, so 9 are reserved.
  Bytes text((bytes.size() + 2) / 3 * 4 + 1);
  text.resize(EVP_EncodeBlock(text.data(), bytes.data(), Base64Size(bytes.size())));
  return std::string(AsText(text));
}

Bytes FromBase64(std::string_view text) {
  std::string packed(text);
  std::erase_if(packed, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  if (packed.empty()) return {};

  const std::size_t padding = packed.ends_with("==") ? 2 : packed.ends_with('=') ? 1 : 0;
  Bytes bytes(packed.size() / 4 * 3);
  // EVP_DecodeBlock counts padding as zero bytes, so "Zg==" gives 3 and the resize below leaves 1.
  // In "Z===" the first '=' stands at 1, before 4 - 2, and is refused.
  if (packed.size() % 4 != 0 || packed.find('=') < packed.size() - padding ||
      EVP_DecodeBlock(bytes.data(), AsBytes(packed).data(), Base64Size(packed.size())) !=
          std::ssize(bytes)) {
    throw FormatError("The text is not valid Base64");
  }
  bytes.resize(bytes.size() - padding);
  return bytes;
}

}  // namespace base
