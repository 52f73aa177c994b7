// JSON texts whose top level is an array of records. A record type has
// `static T FromJson(const base::Map&)` and, to be written, `base::Map ToJson() const`. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/convert.h"
#include "base/json.h"

class JsonHelper {
 public:
  // Throws FormatError or ConversionError for a text of another shape.
  template <class T>
  static std::vector<T> getJsonArray(std::string_view json) {
    std::vector<T> array;
    for (const base::Value& element : base::Convert<base::List>(base::ParseJson(json))) {
      array.push_back(T::FromJson(base::Convert<base::Map>(element)));
    }
    return array;
  }

  // An object with the single member "array".
  template <class T>
  static std::string arrayToJson(const std::vector<T>& array) {
    base::List elements;
    for (const T& record : array) elements.Add(record.ToJson());
    return base::ToJson(base::Map{{"array", elements}});
  }

  // A missing member reads as 0. Throws ConversionError for one that does not fit an int.
  static int ReadInt(const base::Map& record, std::string_view name) {
    const base::Value* member = record.Find(name);
    return member ? base::Convert<int>(*member) : 0;
  }
};
