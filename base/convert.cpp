/*
 * Converts a loose Value to a scalar type or to text. ConvertScalar() visits the held value and
 * picks one of three helpers by the source and target types: to text, from text, or number to
 * number. The choice is made at compile time, and a pair without a rule gives nullopt, as does a
 * number out of range. ToText() builds on this and falls back to JSON.
 */
#include "base/convert.h"

#include <cmath>
#include <limits>

#include "base/json.h"
#include "base/text.h"

namespace base {
namespace {

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char16_t>;

template <class From>
std::optional<std::string> ScalarToText(const From& from) {
  if constexpr (std::same_as<From, std::string>) {
    return from;
  } else if constexpr (std::same_as<From, bool>) {
    return std::string(BoolText(from));
  } else if constexpr (std::same_as<From, char16_t>) {
    return ToUtf8({&from, 1});
  } else if constexpr (Integer<From>) {
    return std::to_string(from);
  } else if constexpr (std::floating_point<From>) {
    return NumberText(from);
  } else {
    return std::nullopt;
  }
}

// The order of the branches matters. Equal types pass untouched, even NaN, and char16_t is caught
// before bool and the floating types, so here it converts to and from integers only.
template <class To, class From>
std::optional<To> NumberToNumber(From from) {
  if constexpr (std::same_as<To, From>) {
    return from;
  } else if constexpr (std::same_as<From, char16_t>) {
    if constexpr (Integer<To>) return NumberToNumber<To>(static_cast<std::uint16_t>(from));
  } else if constexpr (std::same_as<To, char16_t>) {
    if constexpr (Integer<From>) return NumberToNumber<std::uint16_t>(from);
  } else if constexpr (std::same_as<To, bool> || std::same_as<From, bool>) {
    return static_cast<To>(from != From{});
  } else if constexpr (std::floating_point<To>) {
    const auto wide = static_cast<double>(from);
    // Infinity and NaN pass on to a float, but a finite 1e300 is refused, as casting a value
    // beyond the target's range is undefined.
    if (!std::isfinite(wide) || std::abs(wide) <= std::numeric_limits<To>::max()) {
      return static_cast<To>(from);
    }
  } else if constexpr (std::floating_point<From>) {
    const double rounded = std::nearbyint(static_cast<double>(from));
    // One past the largest value is a power of two, which a double holds exactly, unlike the
    // largest 64-bit integers. For uint8_t it is 256: 255.4 rounds to 255 and passes, while 255.5
    // rounds to 256 and is refused. NaN fails both comparisons.
    const double limit = std::ldexp(1.0, std::numeric_limits<To>::digits);
    if (rounded < limit && rounded >= (std::is_signed_v<To> ? -limit : 0.0)) {
      return static_cast<To>(rounded);
    }
  } else {
    // Compares by value across signedness, so -1 does not fit an unsigned target.
    if (std::in_range<To>(from)) return static_cast<To>(from);
  }
  return std::nullopt;
}

template <class To>
std::optional<To> TextToNumber(std::string_view text) {
  if constexpr (std::same_as<To, bool>) {
    return ParseBool(text);
  } else if constexpr (std::same_as<To, char16_t>) {
    const std::u16string units = ToUtf16(text);
    // Empty text is refused, and so is a character outside the basic plane, which takes two units.
    return units.size() == 1 ? std::optional(units.front()) : std::nullopt;
  } else if constexpr (Integer<To>) {
    return ParseInteger<To>(text);
  } else {
    const std::optional<double> parsed = ParseDouble(text);
    // The second step applies the range check when the target is a float.
    return parsed ? NumberToNumber<To>(*parsed) : std::nullopt;
  }
}

}  // namespace

namespace detail {

template <class T>
std::optional<T> ConvertScalar(const Value& value) {
  return value.Visit([]<class From>(const From& from) -> std::optional<T> {
    if constexpr (std::same_as<T, std::string>) {
      return ScalarToText(from);
    } else if constexpr (std::same_as<From, std::string>) {
      return TextToNumber<T>(from);
    } else if constexpr (std::is_arithmetic_v<From>) {
      return NumberToNumber<T>(from);
    } else {
      return std::nullopt;
    }
  });
}

// The header only declares the template, so a scalar type without a line here would fail to link.
template std::optional<bool> ConvertScalar(const Value&);
template std::optional<std::int8_t> ConvertScalar(const Value&);
template std::optional<std::uint8_t> ConvertScalar(const Value&);
template std::optional<std::int16_t> ConvertScalar(const Value&);
template std::optional<std::uint16_t> ConvertScalar(const Value&);
template std::optional<std::int32_t> ConvertScalar(const Value&);
template std::optional<std::uint32_t> ConvertScalar(const Value&);
template std::optional<std::int64_t> ConvertScalar(const Value&);
template std::optional<std::uint64_t> ConvertScalar(const Value&);
template std::optional<float> ConvertScalar(const Value&);
template std::optional<double> ConvertScalar(const Value&);
template std::optional<char16_t> ConvertScalar(const Value&);
template std::optional<std::string> ConvertScalar(const Value&);

}  // namespace detail

std::string ToText(const Value& value) {
  // Null has no conversion either, so without this test it would reach ToJson() below with the
  // lists, maps and bytes.
  if (value.IsNull()) return {};
  if (std::optional<std::string> text = TryConvert<std::string>(value)) return *std::move(text);
  return ToJson(value);
}

}  // namespace base
