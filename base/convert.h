// Conversions between loose values that are the same in every locale. Any thread.
//
// A number passes when the target can hold it; a fraction goes to the nearest integer, halves to
// the even one. A bool is 1 or 0, and a number is true unless it is 0. Text is parsed as text.h
// parses it. Bytes, lists and maps convert only to themselves, and null converts to nothing.
#pragma once

#include <concepts>
#include <optional>
#include <string>

#include "base/errors.h"
#include "base/value.h"

namespace base {

// T is one of the kinds of Value, a view derived from Map, or Value itself.
template <class T>
std::optional<T> TryConvert(const Value& value);

// Throws ConversionError.
template <class T>
T Convert(const Value& value) {
  if (std::optional<T> converted = TryConvert<T>(value)) return *std::move(converted);
  throw ConversionError("The value cannot be converted to " + TypeName(typeid(T)));
}

// Text for any value: empty for null, "True" or "False" for a bool, JSON for a list or a map.
std::string ToText(const Value& value);

namespace detail {
template <class T>
std::optional<T> ConvertScalar(const Value& value);
}

template <class T>
std::optional<T> TryConvert(const Value& value) {
  if constexpr (std::same_as<T, Value>) {
    return std::optional<Value>(std::in_place, value);
  } else if constexpr (std::is_arithmetic_v<T> || std::same_as<T, std::string>) {
    return detail::ConvertScalar<T>(value);
  } else {
    const auto* held = value.If<std::conditional_t<std::derived_from<T, Map>, Map, T>>();
    return held ? std::optional<T>(std::in_place, *held) : std::nullopt;
  }
}

}  // namespace base
