// Turns the JSON text of a table file into rows. Main thread.
#pragma once

#include <memory>
#include <string_view>
#include <typeinfo>

#include "backend/api/fields.h"
#include "backend/api/tables/list_wrapper.h"

namespace Tavro::Quarn::Tables {

// Names a list wrapper's type at run time, and fills one member by member.
struct WrapperType {
  template <std::derived_from<IQuarnTableItemsListWrapper> Wrapper>
  static WrapperType Of();

  const std::type_info& id;
  std::unique_ptr<IQuarnTableItemsListWrapper> (*parse)(const base::Map& file);
};

class QuarnTableParser {
 public:
  // Throws FormatError or ConversionError, and has then added no row.
  static void Parse(WrapperType wrapperType, IQuarnTableItems& items, std::string_view json);

  template <HasFields T>
  static T ParseInternal(const base::Map& map) {
    return ParseValue<T>(map);
  }

  template <class T>
  static T ParseValue(const base::Value& value) {
    return ReadValue<T, Reading::TableMembers>(value);
  }
};

template <std::derived_from<IQuarnTableItemsListWrapper> Wrapper>
WrapperType WrapperType::Of() {
  return {typeid(Wrapper),
          [](const base::Map& file) -> std::unique_ptr<IQuarnTableItemsListWrapper> {
            return std::make_unique<Wrapper>(QuarnTableParser::ParseInternal<Wrapper>(file));
          }};
}

}  // namespace Tavro::Quarn::Tables
