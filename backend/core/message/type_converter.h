// The conversions of the typed reads, for values outside a map. Unlike those reads, these throw
// base::ConversionError. Null gives the empty value of the type. Any thread.
#pragma once

#include <vector>

#include "backend/core/message/quarn_object.h"

namespace Tavro {

class TypeConverter {
 public:
  // T is anything that base::Convert takes, or a std::optional or std::vector of such a type.
  template <class T>
  static T Convert(const base::Value& value) {
    if (value.IsNull()) return T{};
    if constexpr (detail::kIsOptional<T>) {
      return Convert<typename T::value_type>(value);
    } else if constexpr (std::same_as<T, base::List> || requires(T list) { ElementOf(list); }) {
      return ConvertToList<T>(value);
    } else {
      return base::Convert<T>(value);
    }
  }

  // T is base::List or a std::vector; the collection is a list or bytes.
  template <class T>
  static T ConvertToList(const base::Value& collection) {
    if (collection.IsNull()) return T{};
    const auto* bytes = collection.If<base::Bytes>();
    const base::List list = bytes ? base::List::Of(*bytes) : base::Convert<base::List>(collection);
    if constexpr (std::same_as<T, base::List>) {
      return list;
    } else {
      T converted;
      converted.reserve(list.Count());
      for (const base::Value& element : list) {
        converted.push_back(Convert<typename T::value_type>(element));
      }
      return converted;
    }
  }

 private:
  template <class Element>
  static Element ElementOf(const std::vector<Element>&);
};

}  // namespace Tavro
