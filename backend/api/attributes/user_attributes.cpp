/*
 * Routes the values in the service's "attr.getAll" and "attr.changed" messages to the registered
 * attributes by key, and registers the game's own set. A message whose list cannot be read as one
 * changes nothing.
 */
#include "backend/api/attributes/user_attributes.h"

#include "backend/api/modules/user_attr.h"

namespace Tavro::Quarn::Api {

QuarnApiUserAttributes::QuarnApiUserAttributes(AbstractQuarnApiService& quarnApiService) {
  quarnApiService.SubscribeOnMessageReceived({this, &QuarnApiUserAttributes::OnMessageReceived});
}

void QuarnApiUserAttributes::OnMessageReceived(const std::string& messageType, const std::string&,
                                               const MessageData& data, int) {
  if (messageType == "attr.getAll") {
    UpdateValues(DataOf(data)["data"]);
  } else if (messageType == "attr.changed") {
    UpdateValues(DataOf(data)["list"]);
  }
}

void QuarnApiUserAttributes::UpdateValues(const base::Value& rawList) {
  // Entries take effect one by one: if the second of three throws, the first stays applied and the
  // third is not reached.
  for (const base::Value& element : ReadValue<base::List>(rawList)) {
    const UserAttribute entry(AsMap(element));
    const auto found = _attributes.find(entry.key);
    if (found == _attributes.end()) continue;
    // A handler of the change may register another attribute in this one's place.
    const auto attribute = found->second;
    attribute->SetValue(entry.val);
  }
}

UserAttributes::UserAttributes(AbstractQuarnApiService& quarnApiService)
    : QuarnApiUserAttributes(quarnApiService) {
  const auto declare = [&]<class Attribute>(std::shared_ptr<Attribute>& attribute,
                                            const char* key) {
    // The member and the map share the object, so the accessor stays valid even if another
    // attribute is later registered under the same key.
    attribute = RegisterAttribute(std::make_shared<Attribute>(quarnApiService, key));
  };
  declare(_facebookBlob, "facebookBlob");
  declare(_regTS, "regTS");
  declare(_levelsData, "levelsData");
  declare(_currentLevel, "currentLevel");
}

}  // namespace Tavro::Quarn::Api
