/*
 * Compares attribute values and passes their writes on, without depending on the value's C++ type.
 * AreEqual goes into lists element by element and into maps entry by entry. A write goes to the
 * service with its type index, which picks the batch it joins.
 */
#include "backend/api/attributes/user_attribute.h"

#include <algorithm>

#include "backend/api/api_service.h"
#include "backend/core/config/vocabulary.h"

namespace Tavro::Quarn::Api {
namespace {

// Whatever is not listed falls to the last case, so 0 and false do not count as empty.
bool IsNullOrEmpty(const base::Value& value) {
  return value.Visit(base::Overloaded{
      [](std::nullptr_t) { return true; },
      [](const base::List& list) { return list.Empty(); },
      [](const base::Map& map) { return map.Empty(); },
      [](const base::Bytes& bytes) { return bytes.empty(); },
      [](const auto&) { return false; },
  });
}

// A list or map inside an entry must pass IsSameAs as well as compare equal. Dereferencing the
// value of `b` relies on the first check: equal values hold the same kind.
bool AreEntriesEqual(const base::Map::Entry& a, const base::Map::Entry& b) {
  if (a.first != b.first || a.second != b.second) return false;
  if (const auto* list = a.second.If<base::List>()) {
    return list->IsSameAs(*b.second.If<base::List>());
  }
  const auto* map = a.second.If<base::Map>();
  return !map || map->IsSameAs(*b.second.If<base::Map>());
}

}  // namespace

bool QuarnApiUserAttribute<>::AreEqual(const base::Value& objA, const base::Value& objB) {
  // Null equals an empty list or map, but not 0.
  if (objA.IsNull() || objB.IsNull()) return IsNullOrEmpty(objA) && IsNullOrEmpty(objB);
  if (objA.Is<base::List>() && objB.Is<base::List>()) {
    return AreCollectionsEqual(*objA.If<base::List>(), *objB.If<base::List>());
  }
  if (objA.Is<base::Map>() && objB.Is<base::Map>()) {
    return AreCollectionsEqual(*objA.If<base::Map>(), *objB.If<base::Map>());
  }
  return objA == objB;
}

bool QuarnApiUserAttribute<>::AreCollectionsEqual(const base::List& collectionA,
                                                  const base::List& collectionB) {
  // Length and order count, so [1, 2] differs from [2, 1]. Elements go back through AreEqual, so
  // [null] equals a list that holds one empty list.
  return std::ranges::equal(collectionA, collectionB, AreEqual);
}

bool QuarnApiUserAttribute<>::AreCollectionsEqual(const base::Map& collectionA,
                                                  const base::Map& collectionB) {
  // Uses AreEntriesEqual, not AreEqual, so the rule that null equals empty does not reach the
  // values inside a map.
  return std::ranges::equal(collectionA, collectionB, AreEntriesEqual);
}

// Calls back before it returns, and makes no request.
void QuarnApiUserAttribute<>::AnswerOk(const SetCallback& callback,
                                       const base::Value& value) const {
  callback(QuarnErrorCodes::OK, _key, value);
}

void QuarnApiUserAttribute<>::AddSetRequest(std::type_index valueType, base::Value val,
                                            SetCallback callback) const {
  _quarnApi.QueueWrite(valueType, {_key, std::move(val), std::move(callback)});
}

}  // namespace Tavro::Quarn::Api
