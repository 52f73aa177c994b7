// The local test login: the player picks one of a few made-up profiles through StandInViews, with
// no password, and stays logged in across runs. Main thread.
#pragma once

#include "base/task.h"
#include "sdk/social/social.h"
#include "sdk/stand_in_views.h"

namespace sdk {

class LocalSocial : public Social {
 public:
  void Init(base::Delegate<> completed, base::Delegate<bool> gameShown) override;
  bool IsInitialized() const override { return _initialized; }
  void ActivateApp() override;
  void LogAppEvent(std::string_view name, float value, const base::Map& parameters) override;

  bool IsLoggedIn() const override { return _profile != nullptr; }
  std::optional<AccessToken> CurrentAccessToken() const override;
  void LogIn(std::vector<std::string> readPermissions, Callback callback) override;
  void LogOut() override;

  // Knows "me" and its fields id, first_name, last_name, email and picture.
  void GraphGet(std::string_view path, const base::Map& form, Callback callback) override;
  void GetAppLink(base::Delegate<const std::string&> callback) override;

 private:
  base::Routine AskPlayer(StandInViews& views, std::vector<std::string> permissions);
  void SetLogin(const TestProfile* profile, std::vector<std::string> permissions);
  Result AnswerGraph(std::string_view path, const base::Map& form) const;

  bool _initialized = false;
  base::Delegate<bool> _gameShown;
  const TestProfile* _profile = nullptr;
  std::vector<std::string> _permissions;
  // The latest request for a login, while the dialog is open.
  std::optional<Callback> _pendingLogin;
  base::TaskScope _tasks;
};

}  // namespace sdk
