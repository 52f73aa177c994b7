// Records whose fields are listed once, and then read from a message, written to one or parsed
// from a table file by that list. Any thread.
//
//   struct Prize {
//     int id = 0;
//     std::vector<std::string> tags;
//
//     static void Fields(auto& self, auto field) {
//       field("id", self.id);
//       field("tags", self.tags);
//     }
//   };
//
// A field is a number, a flag, text, a loose value, an optional message object, another record,
// or a vector or an optional of these.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/convert.h"
#include "base/errors.h"
#include "base/value.h"

namespace Tavro::Quarn {

// How a value that does not fit its field is met.
enum class Reading {
  // It leaves the default. Only a list element that is neither a map nor null is a fault.
  Message,
  // Null, or anything but a list where a list belongs, leaves the default. The rest are faults.
  TableBuilder,
  // It is a fault, except for null in place of a text or a record.
  TableMembers,
};

namespace detail {

struct IgnoreField {
  void operator()(std::string_view, const auto&) const {}
};

template <class T>
inline constexpr bool kIsVector = false;
template <class T>
inline constexpr bool kIsVector<std::vector<T>> = true;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool kIsOptionalMap = false;
template <std::derived_from<base::Map> T>
inline constexpr bool kIsOptionalMap<std::optional<T>> = true;

}  // namespace detail

template <class T>
concept HasFields = requires(T& record) { T::Fields(record, detail::IgnoreField()); };

// Throws ConversionError.
inline const base::Map& AsMap(const base::Value& value) {
  if (const auto* map = value.If<base::Map>()) return *map;
  throw base::ConversionError("The value is not a map");
}

// Throws ConversionError for a fault.
template <class T, Reading kReading = Reading::Message>
T ReadValue(const base::Value& value);

// Keys that the record does not list are ignored.
template <Reading kReading = Reading::Message, HasFields T>
void ReadFields(T& record, const base::Map& map) {
  T::Fields(record, [&]<class Field>(std::string_view key, Field& field) {
    if (kReading == Reading::Message || map.Contains(key)) {
      field = ReadValue<Field, kReading>(map[key]);
    }
  });
}

template <class T>
base::Value WriteValue(const T& value);

template <HasFields T>
void WriteFields(const T& record, base::Map& map) {
  T::Fields(record,
            [&](std::string_view key, const auto& field) { map.Set(key, WriteValue(field)); });
}

namespace detail {

template <class Element, Reading kReading>
void AddElement(std::vector<Element>& list, const base::Value& element) {
  if constexpr (HasFields<Element> || kIsOptionalMap<Element>) {
    if (element.IsNull() && kReading == Reading::TableMembers) return;
    if (!element.Is<base::Map>()) {
      if (kReading == Reading::TableBuilder && requires { Element::kBuilderSkipsStrays; }) return;
      if (kReading != Reading::Message || !element.IsNull()) {
        throw base::ConversionError("A list element is not a map");
      }
    }
  }
  list.push_back(ReadValue<Element, kReading>(element));
}

template <class Element, Reading kReading>
std::vector<Element> ReadList(const base::Value& value) {
  std::vector<Element> list;
  if (const auto* elements = value.If<base::List>()) {
    list.reserve(elements->Count());
    for (const base::Value& element : *elements) AddElement<Element, kReading>(list, element);
  } else if (kReading == Reading::TableMembers) {
    throw base::ConversionError("The value is not a list");
  }
  return list;
}

}  // namespace detail

template <class T, Reading kReading>
T ReadValue(const base::Value& value) {
  constexpr bool kStrict = kReading == Reading::TableMembers;
  if constexpr (std::same_as<T, base::Value>) {
    return value;
  } else if constexpr (std::same_as<T, std::string>) {
    return kStrict && !value.IsNull() ? base::Convert<T>(value) : base::ToText(value);
  } else if constexpr (detail::kIsVector<T>) {
    return detail::ReadList<typename T::value_type, kReading>(value);
  } else if constexpr (detail::kIsOptionalMap<T>) {
    return base::TryConvert<typename T::value_type>(value);
  } else if constexpr (detail::kIsOptional<T>) {
    // An optional list is absent only in a record that was never read.
    if (value.IsNull() && !detail::kIsVector<typename T::value_type>) return std::nullopt;
    return ReadValue<typename T::value_type, kReading>(value);
  } else if constexpr (HasFields<T>) {
    T record;
    if (value.Is<base::Map>() || (kStrict && !value.IsNull())) {
      ReadFields<kReading>(record, AsMap(value));
    }
    return record;
  } else if constexpr (kReading == Reading::Message) {
    return base::TryConvert<T>(value).value_or(T());
  } else {
    return value.IsNull() && !kStrict ? T() : base::Convert<T>(value);
  }
}

template <class T>
base::Value WriteValue(const T& value) {
  if constexpr (detail::kIsVector<T> && !std::same_as<T, base::Bytes>) {
    base::List list;
    for (const auto& element : value) list.Add(WriteValue(element));
    return list;
  } else if constexpr (detail::kIsOptional<T>) {
    return value ? WriteValue(*value) : base::Value();
  } else if constexpr (HasFields<T>) {
    base::Map map;
    WriteFields(value, map);
    return map;
  } else {
    return value;
  }
}

}  // namespace Tavro::Quarn
