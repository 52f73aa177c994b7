#include "backend/core/message/quarn_object.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "backend/core/message/json.h"
#include "base/json.h"
#include "base/text.h"

namespace Tavro {
namespace {

using base::List;
using base::Map;
using base::Value;

// The account's own login and key ("uid" and "password" in answers, "login" and "auth" of a login,
// "loginInt" and "authInt" of a binding), a provider's token, a restore or session token, and the
// project's client key.
constexpr std::array<std::string_view, 7> kCredentialKeys = {"auth", "authInt", "password", "token",
                                                             "ckey", "uid",     "loginInt"};

// A social network's user id is public, and is proven by the token sent beside it.
constexpr std::string_view kSocialProvider = "fb";

enum class Credentials { Kept, Masked };

bool IsCredential(const Map& map, std::string_view key) {
  if (std::ranges::count(kCredentialKeys, key) > 0) return true;
  if (key != "login") return false;
  const auto* provider = map["provider"].If<std::string>();
  return !provider || !IsPublicLogin(*provider);
}

// A deep copy in which every record is replaced by its map.
Value PlainCopy(const Value& value, Credentials credentials) {
  if (const auto* map = value.If<Map>()) {
    Map copy;
    for (const auto& [key, member] : *map) {
      const bool masked = credentials == Credentials::Masked && IsCredential(*map, key);
      copy.Set(key, masked ? Value(base::kMask) : PlainCopy(member, credentials));
    }
    return copy;
  }
  if (const auto* list = value.If<List>()) {
    List copy;
    for (const Value& element : *list) copy.Add(PlainCopy(element, credentials));
    return copy;
  }
  if (const auto* object = value.If<std::shared_ptr<const base::Object>>()) {
    const auto* record = dynamic_cast<const IQuarnObjectConvertable*>(object->get());
    return record ? PlainCopy(record->ConvertToQuarnObject(), credentials) : Value();
  }
  return value;
}

bool ShallowEquals(const Value& first, const Value& second) {
  return first.Visit([&]<class T>(const T& ours) {
    const T* theirs = second.If<T>();
    if (!theirs) return false;
    if constexpr (std::same_as<T, Map> || std::same_as<T, List>) {
      return ours.IsSameAs(*theirs);
    } else if constexpr (std::floating_point<T>) {
      return ours == *theirs || (std::isnan(ours) && std::isnan(*theirs));
    } else {
      return ours == *theirs;
    }
  });
}

}  // namespace

void QuarnObject::Dispose() {
  // Emptied first, so that a map that holds itself is not walked for ever.
  const Map entries = Clone();
  Clear();
  for (const auto& [key, value] : entries) {
    if (const auto* nested = value.If<Map>()) QuarnObject(*nested).Dispose();
  }
}

QuarnObject QuarnObject::DeepClone() const {
  return base::Convert<QuarnObject>(PlainCopy(*this, Credentials::Kept));
}

std::string QuarnObject::SafeGetString(const Map& map, std::string_view key,
                                       std::string_view defaultValue) {
  const Value* stored = map.Find(key);
  return stored ? base::ToText(*stored) : std::string(defaultValue);
}

std::optional<QuarnObject> QuarnObject::GetObject(std::string_view key) const {
  return base::TryConvert<QuarnObject>((*this)[key]);
}

std::optional<List> QuarnObject::GetList(std::string_view key) const {
  return base::TryConvert<List>((*this)[key]);
}

bool QuarnObject::ContentEquals(const std::optional<Map>& first, const std::optional<Map>& second) {
  if (!first || !second) return !first && !second;
  return first->Count() == second->Count() &&
         std::all_of(first->begin(), first->end(), [&](const Entry& entry) {
           const Value* theirs = second->Find(entry.first);
           return theirs && ShallowEquals(entry.second, *theirs);
         });
}

std::string QuarnObject::ConvertToJSONString(const Value& value) {
  std::string text;
  AppendJSON(text, value);
  return text;
}

std::optional<QuarnObject> QuarnObject::FromJSONString(std::string_view text, bool strict) {
  const JSONDecoder decoder(text, strict);
  if (decoder.value.IsNull()) return std::nullopt;
  if (const auto* map = decoder.value.If<Map>()) return QuarnObject(*map);
  throw base::FormatError("The JSON text does not hold an object");
}

std::string QuarnObject::ToGeneralJSONString() const { return base::ToJson(DeepClone()); }

QuarnObject QuarnObject::FromGeneralJSONString(std::string_view text) {
  Value value = base::ParseJson(text);
  if (const auto* map = value.If<Map>()) return *map;
  return {{"data", std::move(value)}};
}

bool IsPublicLogin(std::string_view provider) { return provider == kSocialProvider; }

std::string_view LoginForLog(std::string_view provider, std::string_view login) {
  return IsPublicLogin(provider) ? login : base::kMask;
}

QuarnObject MaskCredentials(const Map& message) {
  return base::Convert<QuarnObject>(PlainCopy(message, Credentials::Masked));
}

}  // namespace Tavro
