// The game's keys in the settings store. Devices hold them as spelled here, typos included. Main
// thread.
#pragma once

#include <limits>
#include <string_view>

#include "engine/storage/settings.h"

namespace Keys {

// Progress.
inline constexpr char kCurrentLevel[] = "currentLevel";          // the visual level
inline constexpr char kTrueCurrentLevel[] = "trueCurrentLevel";  // the internal level
inline constexpr char kLevelsState[] = "DefaultLevelsState";     // see GameState
inline constexpr char kTutorial[] = "tutorial";                  // 1 once the first level is won

// Level content.
inline constexpr char kLevelCount[] = "levelCount";
inline constexpr char kImagesVersion[] = "imagesVersion";
inline constexpr char kLocalImagesVersion[] = "localImagesVersion";

// The account.
inline constexpr char kUserId[] = "id";
inline constexpr char kSocialId[] = "fbId";
inline constexpr char kInstallDate[] = "installDate";
inline constexpr char kDay[] = "day";  // since the registration, the first being 1
// The account whose progress this device's was last brought in step with. A login as another one
// is a switch of accounts, also when the game ended while it switched.
inline constexpr char kSyncedUserId[] = "syncedUserId";

// A merge choice that waits for the player, with the server's side of it.
inline constexpr char kDataResolve[] = "dataResolve";
inline constexpr char kResolveLevel[] = "resolveLevel";
inline constexpr char kResolveLevelsData[] = "resolveLevelsData";

// The player's choices, as 1 or 0.
inline constexpr char kPolicy[] = "policy";
inline constexpr char kSocialOfferDeclined[] = "FBPopup";
inline constexpr char kMusic[] = "music";
inline constexpr char kSounds[] = "sounds";
inline constexpr char kVibration[] = "vibration";

// Analytics.
inline constexpr char kUseAmplitude[] = "use_amplitude";
inline constexpr char kTutorialDecideSent[] = "TutorialDecideSent";
inline constexpr char kRewardAdCount[] = "rewardAdCount";
inline constexpr char kSessionLevelStarts[] = "sessionLevelStarts";
inline constexpr char kSessionLevelsCompleted[] = "sessisonLevelsCompleted";
inline constexpr char kStartsCount[] = "STARTS_COUNT";
inline constexpr char kInGameTime[] = "InGameTime";  // seconds
inline constexpr char kFirstSessionTrigger[] = "firsSessionD0Trigger";

}  // namespace Keys

// Adds one to a counter, without saving, and gives the new count.
inline int IncrementSetting(std::string_view key) {
  int count = engine::Settings::GetInt(key);
  if (count < std::numeric_limits<int>::max()) ++count;
  engine::Settings::SetInt(key, count);
  return count;
}
