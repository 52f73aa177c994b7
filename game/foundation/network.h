// Keeps the player's progress on the device and on the server in step, and offers the choice
// between the two after a switch of accounts. Main thread.
//
// The server's level numbers are the device's plus one. Several devices may play one account, and
// the server need not tell one what another wrote, so what a device writes is merged into what the
// account holds as read just before: the account's level never goes down, and none of its finished
// levels is dropped or loses a medal, unless the player chose this device's progress over it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
  // What the device has still to write to the account. It is kept until the server has taken it.
  struct ToWrite {
    std::optional<int> level;
    // The device's levels, and their JSON.
    std::optional<std::vector<LevelState>> levels;
    std::string json;
    // Levels replayed: their medals replace the account's.
    std::set<int> played;
    // The player chose this device's progress over the account's.
    bool replacesAccount = false;
    // The player's choice after a switch: once it is written, the device is in step with the
    // account.
    bool choice = false;

    bool Empty() const { return !level && !levels; }
    // With what was wanted later.
    void Add(ToWrite later);
  };

  // The account's values have been read since the last login, and no switch to it waits for the
  // player's choice: before that, progress waits on the device.
  bool CanWrite() const;
  bool ChoiceToWrite() const { return _toWrite.choice || _written.choice; }
  const std::vector<LevelState>& AccountLevels();
  void WriteLevel(int level, bool replacesAccount);
  void Want(ToWrite wanted);
  // Reads the account's values again, then writes what waits; one write at a time. When the first
  // read of the login failed, this read is taken as that one.
  void Write();
  void OnReread(int generation, const std::string& errorCode, bool firstRead);
  // Right after a read of the account's values.
  void WriteNow();
  void OnWritten(int generation, const std::string& errorCode);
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
  // The first read of the account's values since the last login failed.
  bool _firstReadFailed = false;
  // The account's levels as last parsed, and the text they were parsed from.
  std::string _accountLevelsText;
  std::vector<LevelState> _accountLevels;
  ToWrite _toWrite;
  // Sent, and not yet answered.
  ToWrite _written;
  // Counts the reads, the writes and the logins, so that an answer that came too late is ignored.
  int _generation = 0;
  // The account's values are asked for, or being applied.
  bool _reading = false;
  bool _writing = false;
  int _answersDue = 0;
  bool _writeFailed = false;
  bool _firstUpdate = true;
};
