// The map that carries every request, answer, push and configuration of the backend. Like any
// base::Map it is a reference to shared content, used by one thread at a time. Where a map may be
// missing, it is a std::optional<QuarnObject>.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/convert.h"
#include "base/value.h"

namespace Tavro {

namespace detail {
template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;
}  // namespace detail

class QuarnObject : public base::Map {
 public:
  using Map::Map;
  QuarnObject() = default;
  // A second name for the content of `map`; pass map.Clone() for a map of its own.
  QuarnObject(base::Map map) : Map(std::move(map)) {}

  // Empties this map and the maps nested in it, except those inside lists.
  void Dispose();

  // A copy that shares nothing, to hand to another thread. Records become their maps.
  QuarnObject DeepClone() const;

  // The typed reads convert as base/convert.h does and never throw. A stored null is found only
  // by a T that can hold it: base::Value or a std::optional.
  template <class T>
  static bool TryGetValue(const base::Map& map, std::string_view key, T& value);
  template <class T>
  bool TryGetValue(std::string_view key, T& value) const {
    return TryGetValue(*this, key, value);
  }

  template <class T>
  static T SafeGetValue(const base::Map& map, std::string_view key, T defaultValue = {}) {
    T value{};
    return TryGetValue(map, key, value) ? std::move(value) : std::move(defaultValue);
  }
  template <class T>
  T SafeGetValue(std::string_view key, T defaultValue = {}) const {
    return SafeGetValue<T>(*this, key, std::move(defaultValue));
  }

  // The default only for a missing key: a stored null is the empty text.
  static std::string SafeGetString(const base::Map& map, std::string_view key,
                                   std::string_view defaultValue = {});
  std::string SafeGetString(std::string_view key, std::string_view defaultValue = {}) const {
    return SafeGetString(*this, key, defaultValue);
  }

  // The nested map or list, shared; nothing when the key is missing or holds anything else.
  std::optional<QuarnObject> GetObject(std::string_view key) const;
  std::optional<base::List> GetList(std::string_view key) const;

  // Compares one level: nested maps, lists and records are equal only to themselves.
  static bool ContentEquals(const std::optional<base::Map>& first,
                            const std::optional<base::Map>& second);

  // The backend's own JSON dialect, described in json.h.
  std::string ToJSONString() const { return ConvertToJSONString(*this); }
  static std::string ConvertToJSONString(const base::Value& value);
  // Nothing for the text "null". Throws base::FormatError, also for any other value but an object.
  static std::optional<QuarnObject> FromJSONString(std::string_view text, bool strict = true);

  // Standard JSON. A record is written as the map it converts to.
  std::string ToGeneralJSONString() const;
  // Anything but an object ends up under "data". Throws base::FormatError.
  static QuarnObject FromGeneralJSONString(std::string_view text);
};

// A record that may stand as a value of a message, held by a std::shared_ptr.
class IQuarnObjectConvertable : public base::Object {
 public:
  virtual QuarnObject ConvertToQuarnObject() const = 0;
};

// A deep copy for the log, in which the credentials are masked at any depth: the values of "auth",
// "authInt", "password", "token", "ckey", "uid" and "loginInt", and of "login" but where its map's
// "provider" has public logins. Every line that prints a message prints this copy.
QuarnObject MaskCredentials(const base::Map& message);

// Whether a provider's logins are user ids that anyone may see, as a social network's are. The
// device, advertising and store ids are logins that stand alone, and so are secrets.
bool IsPublicLogin(std::string_view provider);
// The login itself when it is public, else the mask.
std::string_view LoginForLog(std::string_view provider, std::string_view login);

template <class T>
bool QuarnObject::TryGetValue(const base::Map& map, std::string_view key, T& value) {
  value = T{};
  const base::Value* stored = map.Find(key);
  if (!stored) return false;
  if constexpr (detail::kIsOptional<T>) {
    value = base::TryConvert<typename T::value_type>(*stored);
    return value || stored->IsNull();
  } else {
    std::optional<T> converted = base::TryConvert<T>(*stored);
    if (!converted) return false;
    value = *std::move(converted);
    return true;
  }
}

}  // namespace Tavro
