/*
 * Asks the server for user attributes and changes them, one at a time or several together. Most
 * answers are read key by key into the parameters of the request's callback. GetAll differs: its
 * values reach the typed set in _userAttributes by another way, and the callback is given that
 * set. Nothing else here writes to the set.
 */
#include "backend/api/modules/user_attr.h"

#include "base/runtime.h"

namespace Tavro::Quarn::Api {

QuarnApiModuleUserAttr::QuarnApiModuleUserAttr(AbstractQuarnApiService& quarnApiService)
    : QuarnApiModule(quarnApiService), _userAttributes(quarnApiService) {}

bool QuarnApiModuleUserAttr::Get(std::string_view key, const OptionalText& login,
                                 const OptionalText& provider, int userID,
                                 const GetCallback& callback) {
  // The keys after the callback follow the order of its parameters behind the error code. Two
  // neighbours of the same type, such as login and provider, would swap without a compile error if
  // their keys did.
  return Send(
      "attr.get",
      {{"key", key}, IfSet("login", login), IfSet("provider", provider), IfSet("userID", userID)},
      callback, "key", "login", "provider", "userID", "val");
}

bool QuarnApiModuleUserAttr::Set(std::string_view key, const base::Value& val,
                                 const SetCallback& callback) {
  // The answer's "val" is handed over as a base::Value, whereas Inc and Dec read it as an int.
  return Send("attr.set", {{"key", key}, {"val", val}}, callback, "key", "val");
}

bool QuarnApiModuleUserAttr::Inc(std::string_view key, int val, const IncCallback& callback) {
  return Send("attr.inc", {{"key", key}, {"val", val}}, callback, "key", "val");
}

bool QuarnApiModuleUserAttr::Dec(std::string_view key, int val, const DecCallback& callback) {
  return Send("attr.dec", {{"key", key}, {"val", val}}, callback, "key", "val");
}

bool QuarnApiModuleUserAttr::GetMulti(const std::vector<std::string>& keys,
                                      const OptionalText& login, const OptionalText& provider,
                                      const OptionalText& tag, int userID,
                                      const OptionalText& userName,
                                      const GetMultiCallback& callback) {
  // The request names its list "keys", but the answer is read under "data" and "key". Seven keys
  // for eight parameters leave the first one to the error code.
  return Send("attr.getMulti",
              {{"keys", WriteValue(keys)},
               IfSet("login", login),
               IfSet("provider", provider),
               IfSet("tag", tag),
               IfSet("userID", userID),
               IfSet("userName", userName)},
              callback, "data", "key", "login", "provider", "tag", "userID", "userName");
}

bool QuarnApiModuleUserAttr::SetMulti(const std::vector<UserAttributeSetMulti>& data,
                                      const SetMultiCallback& callback) {
  // The elements go out with their action, but those in the answer are read as UserAttribute,
  // which has just a key and a value.
  return Send("attr.setMulti", {{"data", WriteValue(data)}}, callback, "data", "key");
}

bool QuarnApiModuleUserAttr::GetAll(const GetAllCallback& callback) {
  // The registry hears the answer before the request does, so there is nothing left to read.
  const auto onAnswer = [self = Share(*this), callback](const std::string& errorCode) {
    // Set before the callback is posted, so Initialized() is already true when the callback runs,
    // also after an error.
    self->_initialized = true;
    // The capture by value copies the text behind errorCode, a reference that need not outlive
    // this call. UserAttributes() is evaluated in the later turn, so the callback sees the set as
    // it is then.
    base::PostToMain([=] { callback(errorCode, self->UserAttributes()); });
  };
  // The delegate has one parameter and no key is given, so it receives the error code alone.
  return Send("attr.getAll", {}, base::Delegate<const std::string&>(onAnswer));
}

bool QuarnApiModuleUserAttr::GetPrivate(const GetPrivateCallback& callback) {
  return Send("attr.getPrivate", {}, callback, "data");
}

bool QuarnApiModuleUserAttr::GetPublic(const OptionalText& login, const OptionalText& provider,
                                       int userID, const OptionalText& userName,
                                       const GetPublicCallback& callback) {
  return Send("attr.getPublic",
              {IfSet("login", login), IfSet("provider", provider), IfSet("userID", userID),
               IfSet("userName", userName)},
              callback, "data");
}

}  // namespace Tavro::Quarn::Api
