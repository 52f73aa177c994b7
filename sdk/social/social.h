// The social network. Main thread, and so are its callbacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "base/value.h"

namespace sdk {

class Social {
 public:
  struct AccessToken {
    std::string userId;
    // A secret: never logged.
    std::string tokenString;
    std::vector<std::string> permissions;
  };

  struct Result {
    // Empty for a success, and for a login that the player cancelled.
    std::string error;
    std::string rawResult;
  };

  using Callback = base::Delegate<const Result&>;

  virtual ~Social() = default;

  // `completed` comes whether or not it worked. `gameShown` hears false when the network's own
  // screens cover the game and true when they have gone; an empty one keeps the earlier one.
  virtual void Init(base::Delegate<> completed, base::Delegate<bool> gameShown) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(std::string_view name, float value, const base::Map& parameters) = 0;

  virtual bool IsLoggedIn() const = 0;
  virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
  virtual void LogIn(std::vector<std::string> readPermissions, Callback callback) = 0;
  virtual void LogOut() = 0;

  // A GET request to the network's graph, such as "me" or "/me?fields=first_name".
  virtual void GraphGet(std::string_view path, const base::Map& form, Callback callback) = 0;
  // The link that opened the app; empty when none did.
  virtual void GetAppLink(base::Delegate<const std::string&> callback) = 0;
};

}  // namespace sdk
