// Keeps the player's progress on the device and on the server in step, and offers the choice
// between the two after a switch of accounts. Main thread.
//
// The server's level numbers are the device's plus one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"
#include "game/foundation/scene_singleton.h"
#include "sdk/social/social.h"

class Network : public SceneSingleton<Network> {
 public:
  // The server's attributes.
  static constexpr std::string_view kCurrentLevel = "currentLevel";
  static constexpr std::string_view kTrueLevel = "trueLevel";
  static constexpr std::string_view kLevelsData = "levelsData";
  static constexpr std::string_view kFacebookBlob = "facebookBlob";

  static bool IsSocialLoggedIn();

  void PushData(std::string_view key, const base::Value& value);

  // The backend session's steps.
  void SetServer();
  void StartAuth() { SetServer(); }
  void OnLogin();
  void OnDataUpdated();

  // Offers a merge choice that is pending, if the menu is shown.
  void TryResolve();
  void ResolveUserDataConflict();
  void ResolveUserDataConflictCallback(int absLevel, const std::string& levelsData);

  void FbLogin();
  void FetchFBProfile();

  void SetAdId();
  void UpdateUserFields() { SetAdId(); }
  void SetDaysFromStart(int level);

  // Called after a merge choice, when they are set.
  base::Delegate<int> VisualLevelSetter;
  base::Delegate<> LevelListReloader;
  // Moves the level to play to the first one that the kept progress has not finished.
  base::Delegate<> ChosenProgressFollower;

 protected:
  void OnCreate() override { Owner().KeepAcrossScenes(); }
  void OnStart() override { StartRoutine(ConnectWhenAllowed()); }

 private:
  Routine ConnectWhenAllowed();
  // Logs what makes an update a switch of accounts, and tells whether all of it holds.
  bool LogСondition(int localLevel, int serverLevel) const;
  void KeepMergeChoice(int serverLevel, const base::Value& serverLevelsData);
  void FetchProfileCallback(const sdk::Social::Result& result);
  void OnFacebookInitialized();
  void OnFacebookCancelled();

  bool _inResolve = false;
  // The level or the levels list was written since the server's values were last applied. Values
  // that the server gave before it had them are older, and the attributes send them back.
  bool _progressWritten = false;
  // The user of the last update.
  std::optional<std::string> _oldID;
  // The user whose progress was last put aside for a merge choice.
  std::string _choiceKeptFor;
  bool _firstUpdate = true;
};
