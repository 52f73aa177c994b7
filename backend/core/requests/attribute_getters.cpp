#include "backend/core/requests/attribute_getters.h"

#include "backend/core/config/vocabulary.h"
#include "backend/core/requests/request.h"

namespace Tavro::Quarn {
namespace {

using Answer = std::optional<QuarnObject>;

constexpr char kError[] = "error";

// Without a communicator, `onAnswer` hears at once of an answer without data.
void Ask(const base::Handle<QuarnCommunicator>& communicator, std::string messageType,
         QuarnObject data, const AbstractCommunicatorRequest::ResponseHandler& onAnswer) {
  if (!communicator) return onAnswer(kError, std::nullopt);
  UnauthorizedRequest::Create(communicator, std::move(messageType))
      ->Request(std::move(data), onAnswer);
}

QuarnObject ValuesByKey(const base::List& attributes) {
  QuarnObject values;
  for (const base::Value& element : attributes) {
    const auto* attribute = element.If<base::Map>();
    if (!attribute) continue;
    const std::string key = QuarnObject::SafeGetString(*attribute, "key");
    if (values.Contains(key)) {
      throw base::FormatError(fmt::format("The attribute \"{0}\" is listed twice", key));
    }
    values.Set(key, (*attribute)["val"]);
  }
  return values;
}

}  // namespace

void UnauthorizedUserAttributeGetter::GetUserAttribute(
    const std::string& providerId, const std::string& userId, const std::string& key,
    const GetUserAttributeCallback& callback) const {
  Ask(_communicator, QuarnMessageTypes::AUTH_ATTR_GET,
      {{"provider", providerId}, {"login", userId}, {"key", key}},
      [key, callback](const std::string& errorCode, const Answer& data) {
        if (!data) return callback(kError, "", key, nullptr);
        callback(errorCode, data->SafeGetString("name"), data->SafeGetString("key"),
                 (*data)["val"]);
      });
}

void UserAttributeGetter::GetUserAttribute(int userId, const std::string& key,
                                           const GetUserAttributeCallback& callback) const {
  GetOne({{"userID", userId}}, key, callback);
}

void UserAttributeGetter::GetUserAttribute(const std::string& providerId,
                                           const std::string& loginId, const std::string& key,
                                           const GetUserAttributeCallback& callback) const {
  GetOne({{"provider", providerId}, {"login", loginId}}, key, callback);
}

void UserAttributeGetter::GetUserAttributes(int userId, const std::vector<std::string>& keys,
                                            const GetUserAttributesCallback& callback) const {
  GetMany({{"userID", userId}}, keys, callback);
}

void UserAttributeGetter::GetUserAttributes(const std::string& providerId,
                                            const std::string& loginId,
                                            const std::vector<std::string>& keys,
                                            const GetUserAttributesCallback& callback) const {
  GetMany({{"provider", providerId}, {"login", loginId}}, keys, callback);
}

void UserAttributeGetter::GetOne(QuarnObject account, const std::string& key,
                                 const GetUserAttributeCallback& callback) const {
  account.Set("key", key);
  Ask(_communicator, QuarnMessageTypes::ATTR_GET, std::move(account),
      [key, callback](const std::string& errorCode, const Answer& data) {
        if (!data) return callback(kError, key, nullptr);
        callback(errorCode, data->SafeGetString("key"), (*data)["val"]);
      });
}

void UserAttributeGetter::GetMany(QuarnObject account, const std::vector<std::string>& keys,
                                  const GetUserAttributesCallback& callback) const {
  account.Set("keys", base::List::Of(keys));
  Ask(_communicator, QuarnMessageTypes::ATTR_GET_MULTI, std::move(account),
      [callback](const std::string& errorCode, const Answer& data) {
        const auto attributes = data ? data->GetList("data") : std::nullopt;
        if (!attributes) return callback(kError, std::nullopt);
        if (callback) callback(errorCode, ValuesByKey(*attributes));
      });
}

}  // namespace Tavro::Quarn
