// UTF-8 text and number formats that are the same in every locale. Letter case and white space
// mean their ASCII forms. Any thread.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Stands wherever a secret would be printed.
inline constexpr std::string_view kMask = "***";

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
// Keeps empty pieces.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(std::span<const std::string> pieces, std::string_view separator);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Puts `values` in place of {0}, {1}, ... in a pattern that is data, such as a translation. "{{"
// and "}}" are single braces. Throws FormatError for a stray brace or a missing value.
std::string FillIn(std::string_view pattern, const std::vector<std::string>& values);

// Takes the first character off a text that is not empty; a malformed byte reads as U+FFFD.
char32_t TakeCodePoint(std::string_view& text);
// A lone surrogate is written as U+FFFD.
void AppendCodePoint(std::string& text, char32_t codePoint);
inline bool IsAscii(std::string_view text) {
  unsigned char bits = 0;
  for (const char c : text) bits |= c;
  return bits < 0x80;
}
// Appends bytes from outside, with U+FFFD for each malformed one.
void AppendValidUtf8(std::string& text, std::string_view bytes);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view units);
std::size_t Utf16Length(std::string_view text);

inline std::string_view BoolText(bool value) { return value ? "True" : "False"; }
// At most 7 or 15 significant digits, as in "0.25" and "1E+20"; "NaN", "Infinity", "-Infinity".
std::string NumberText(float number);
std::string NumberText(double number);

// The parsers allow white space around the text and give nothing for anything malformed.

// "true" or "false" in any letter case.
std::optional<bool> ParseBool(std::string_view text);
// Allows a sign, a fraction, an exponent and "," between the groups of the whole part.
std::optional<double> ParseDouble(std::string_view text);

// An optional sign and decimal digits, within the range of T.
template <std::integral T = int>
std::optional<T> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  T number{};
  const char* last = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), last, number);
  return error == std::errc{} && stop == last ? std::optional(number) : std::nullopt;
}

}  // namespace base
