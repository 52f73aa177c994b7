// Keeps the player's progress on the device and on the server in step, and offers the choice
// between the two after a switch of accounts. Main thread.
//
// The server's level numbers are the device's plus one. Several devices may play one account, so
// what a device writes is merged into what the account holds, as the last read of its values and
// the changes pushed since tell it: the account's level never goes down, and none of its finished
// levels is dropped or loses a medal, unless the player chose this device's progress over it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"
#include "game/foundation/game_state.h"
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
  // The device's levels, and their JSON, as GameState saves them.
  void PushLevels(const std::vector<LevelState>& levels, std::string json, const ProgressSave& how);

  // The backend session's steps.
  void SetServer();
  void StartAuth() { SetServer(); }
  void OnLogin();
  // `read` is false when the values could not be read: then nothing is brought in step.
  void OnDataUpdated(bool read = true);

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
  // The account's values have been read since the last login: before that, what it holds is not
  // known, and progress waits on the device.
  bool AccountRead() const;
  const std::vector<LevelState>& AccountLevels();
  void WriteLevel(int level, bool replacesAccount);
  // Writes a merge choice that the player made before the account's values were read.
  void WriteChoice();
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
  // The user whose values were read since the last login.
  std::optional<std::string> _readFor;
  // The account's levels as last parsed, and the text they were parsed from.
  std::string _accountLevelsText;
  std::vector<LevelState> _accountLevels;
  // A merge choice made and not yet written: whether it keeps this device's progress.
  std::optional<bool> _choiceToWrite;
  bool _firstUpdate = true;
};
