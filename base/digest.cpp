#include "base/digest.h"

#include <climits>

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

int Base64Size(std::size_t size) {
  if (size > INT_MAX / 2) throw FormatError("Too long for Base64");
  return static_cast<int>(size);
}

}  // namespace

Bytes Md5(ByteView bytes) { return Digest(EVP_md5(), bytes); }
Bytes Sha256(ByteView bytes) { return Digest(EVP_sha256(), bytes); }

std::string ToHex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

std::string ToBase64(ByteView bytes) {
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
  if (packed.size() % 4 != 0 || packed.find('=') < packed.size() - padding ||
      EVP_DecodeBlock(bytes.data(), AsBytes(packed).data(), Base64Size(packed.size())) !=
          std::ssize(bytes)) {
    throw FormatError("The text is not valid Base64");
  }
  bytes.resize(bytes.size() - padding);
  return bytes;
}

}  // namespace base
