// The typed attributes of one service by key, fed with the values that the server reports, and the
// set of them that the game uses. Main thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/api/api_service.h"
#include "backend/api/attributes/user_attribute.h"
#include "base/handle.h"

namespace Tavro::Quarn::Api {

class QuarnApiUserAttributes : public base::Trackable {
 public:
  explicit QuarnApiUserAttributes(AbstractQuarnApiService& quarnApiService);
  QuarnApiUserAttributes(const QuarnApiUserAttributes&) = delete;
  QuarnApiUserAttributes& operator=(const QuarnApiUserAttributes&) = delete;

  // Replaces the attribute that was registered under the same key.
  template <class AttrType>
  std::shared_ptr<AttrType> RegisterAttribute(std::shared_ptr<AttrType> attr) {
    _attributes[base::Require(attr, "The attribute").Key()] = attr;
    return attr;
  }

  // Applies a list of {"key", "val"} maps, and throws at the first that it cannot apply.
  void UpdateValues(const base::Value& rawList);

 private:
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const MessageData& data, int requestId);

  std::map<std::string, std::shared_ptr<QuarnApiUserAttribute<>>> _attributes;
};

class UserAttributes : public QuarnApiUserAttributes {
 public:
  explicit UserAttributes(AbstractQuarnApiService& quarnApiService);

  // The player's social profile, as the network gave it.
  QuarnApiUserAttribute<std::optional<std::string>>& facebookBlob() const { return *_facebookBlob; }
  // When the account was registered, in Unix seconds.
  QuarnApiReadOnlyUserAttribute<int>& regTS() const { return *_regTS; }
  // The saved progress, as text.
  QuarnApiUserAttribute<base::Value>& levelsData() const { return *_levelsData; }
  QuarnApiUserAttribute<int>& currentLevel() const { return *_currentLevel; }

 private:
  std::shared_ptr<QuarnApiUserAttribute<std::optional<std::string>>> _facebookBlob;
  std::shared_ptr<QuarnApiReadOnlyUserAttribute<int>> _regTS;
  std::shared_ptr<QuarnApiUserAttribute<base::Value>> _levelsData;
  std::shared_ptr<QuarnApiUserAttribute<int>> _currentLevel;
};

}  // namespace Tavro::Quarn::Api
