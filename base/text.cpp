/*
 * Works on text as plain bytes and builds its conversions from a few shared steps. UTF-8 is
 * decoded by TakeCodePoint() and encoded by AppendCodePoint(); the UTF-16 conversions and
 * AppendValidUtf8() loop over them, so malformed input is replaced by the same rules. A number is
 * accepted only when std::from_chars has used up the whole text.
 */
#include "base/text.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "base/errors.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

std::string GeneralForm(double number, int digits) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number < 0 ? "-Infinity" : "Infinity";
  // Negative zero compares equal too, so it loses its sign.
  if (number == 0) return "0";
  std::string text = fmt::format("{:.{}G}", number, digits);
  // Plain notation reaches one decimal place further down than the library's.
  if (text.ends_with("E-05")) {
    // Cutting the exponent and the point leaves the digits to stand behind the zeros: "-1.5E-05"
    // becomes "-1.5", "-15" and then "-0.000015".
    text.resize(text.size() - 4);
    std::erase(text, '.');
    text.insert(number < 0 ? 1 : 0, "0.0000");
  }
  return text;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  // Text of white space alone ends here, as substr() would throw for a start of npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Lower);
  return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, Lower, Lower);
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  // Each separator ends one piece and the rest is the last, so an empty text gives one empty
  // piece.
  for (;;) {
    const std::size_t end = text.find(separator);
    pieces.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

std::string Join(std::span<const std::string> pieces, std::string_view separator) {
  std::string result;
  for (const std::string& piece : pieces) {
    if (&piece != pieces.data()) result += separator;
    result += piece;
  }
  return result;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // An empty `from` would be found at 0 forever, so it leaves the text as it is. Inserted text is
  // not searched again: "aa" to "a" turns "aaa" into "aa".
  while (!from.empty()) {
    const std::size_t at = text.find(from);
    if (at == std::string_view::npos) break;
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return result.append(text);
}

std::string FillIn(std::string_view pattern, const std::vector<std::string>& values) {
  std::string result;
  while (!pattern.empty()) {
    const char next = pattern.front();
    if (next != '{' && next != '}') {
      result += next;
      pattern.remove_prefix(1);
    } else if (pattern.size() > 1 && pattern[1] == next) {
      result += next;
      pattern.remove_prefix(2);
    } else {
      const std::size_t close = next == '{' ? pattern.find('}') : std::string_view::npos;
      if (close == std::string_view::npos) throw FormatError("A pattern has a stray brace");
      // For "{12}" `close` is 3, and the two characters between are read. "{}" and "{-1}" give no
      // index and throw below.
      const auto index = ParseInteger<std::size_t>(pattern.substr(1, close - 1));
      if (!index || *index >= values.size()) throw FormatError("A placeholder has no value");
      result += values[*index];
      pattern.remove_prefix(close + 1);
    }
  }
  return result;
}

char32_t TakeCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  if (lead < 0x80) return lead;
  // 80 to BF only continue a character, C0 and C1 could only start overlong forms, and F5 upwards
  // would exceed 10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return kReplacement;

  const std::size_t following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  if (text.size() < following) return kReplacement;
  // The mask keeps 5, 4 or 3 bits of the lead. E2 82 AC gives 2, then 0x82, then 0x20AC.
  char32_t codePoint = lead & (0x3FU >> following);
  for (const char next : text.substr(0, following)) {
    if ((next & 0xC0) != 0x80) return kReplacement;
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // The smallest value for each length rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (codePoint < kSmallest[following] || codePoint > 0x10FFFF || IsSurrogate(codePoint)) {
    return kReplacement;
  }
  // The following bytes are taken only on success. After a failure they are read afresh, so E2 82
  // 41 gives U+FFFD twice and then "A".
  text.remove_prefix(following);
  return codePoint;
}

void AppendCodePoint(std::string& text, char32_t codePoint) {
  if (IsSurrogate(codePoint) || codePoint > 0x10FFFF) codePoint = kReplacement;
  const int following = (codePoint >= 0x80) + (codePoint >= 0x800) + (codePoint >= 0x10000);
  constexpr char32_t kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
  text += static_cast<char>(kLead[following] | codePoint >> (6 * following));
  for (int i = following - 1; i >= 0; --i) {
    text += static_cast<char>(0x80 | (codePoint >> (6 * i) & 0x3F));
  }
}

void AppendValidUtf8(std::string& text, std::string_view bytes) {
  if (IsAscii(bytes)) {
    text += bytes;
    return;
  }
  while (!bytes.empty()) AppendCodePoint(text, TakeCodePoint(bytes));
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  while (!text.empty()) {
    const char32_t codePoint = TakeCodePoint(text);
    if (codePoint < 0x10000) {
      units += static_cast<char16_t>(codePoint);
    } else {
      // U+1F600 leaves 0xF600, whose upper bits give D83D. The low ten bits are untouched by the
      // subtraction and give DE00.
      units += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
  }
  return units;
}

std::string ToUtf8(std::u16string_view units) {
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t codePoint = units[i];
    // Only a high surrogate with a low one behind it is joined, and both are used up. Any other
    // surrogate goes on alone and is replaced.
    if ((codePoint & 0xFC00) == 0xD800 && i + 1 < units.size() &&
        (units[i + 1] & 0xFC00) == 0xDC00) {
      codePoint = 0x10000 + ((codePoint & 0x3FF) << 10) + (units[++i] & 0x3FF);
    }
    AppendCodePoint(text, codePoint);
  }
  return text;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t length = 0;
  while (!text.empty()) length += TakeCodePoint(text) < 0x10000 ? 1 : 2;
  return length;
}

std::string NumberText(float number) { return GeneralForm(number, 7); }
std::string NumberText(double number) { return GeneralForm(number, 15); }

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

std::optional<double> ParseDouble(std::string_view text) {
  text = Trim(text);
  if (text == "NaN") return NAN;
  if (text == "Infinity") return INFINITY;
  if (text == "-Infinity") return -INFINITY;
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  // This also keeps out the "inf" and "nan" spellings that std::from_chars would take.
  if (text.starts_with(',') || text.find_first_not_of("0123456789+-.,eE") != text.npos) {
    return std::nullopt;
  }

  // Commas go from the whole part only: "1,234.5" is read as 1234.5, while the comma in "1.2,3"
  // stays and stops the parser early.
  const std::size_t wholeEnd = std::min(text.find_first_of(".eE"), text.size());
  const std::string plain = ReplaceAll(text.substr(0, wholeEnd), ",", "").append(text, wholeEnd);
  double number = 0;
  const char* last = plain.data() + plain.size();
  const auto [stop, error] = std::from_chars(plain.data(), last, number);
  return error == std::errc{} && stop == last ? std::optional(number) : std::nullopt;
}

}  // namespace base
