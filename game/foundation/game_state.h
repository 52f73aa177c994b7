// The player's results per level. They are saved as a JSON array in the settings, and as the same
// text in gzip and Base64 on the server. Main thread.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/value.h"
#include "game/foundation/scene_singleton.h"

struct LevelState {
  static LevelState FromJson(const base::Map& record);

  bool IsCompleted() const { return c == 1; }
  bool operator==(const LevelState&) const = default;

  // The internal level.
  int ind = 0;
  // Completed; without losing a life; without a hint. Each is 1 or 0.
  int c = 0;
  int m1 = 0;
  int m2 = 0;
};

// How a save meets the levels that the account holds on the server, which other devices of the
// account may have added to.
struct ProgressSave {
  // The level just replayed: the device's medals of it replace the account's.
  std::optional<int> played;
  // The player chose this device's progress over the account's: it replaces the account's.
  bool replacesAccount = false;
};

class GameState : public SceneSingleton<GameState> {
 public:
  // A text that cannot be read loads as no progress.
  void Load();
  // Writes the levels to the settings as they are, and to the account merged into its own.
  void Save(const ProgressSave& how = {});

  // The first state of that level, or null.
  LevelState* Find(int level);
  // The first state of every level, for those who look up many.
  std::unordered_map<int, LevelState> ByLevel() const;

  // The JSON of a progress text in either form, or "" when it is neither. Without a text it reads
  // the device's.
  static std::string GetDecompressedJson(std::string serialized = {});
  static std::string Compress(std::string_view json);
  // Throws FormatError.
  static std::string Decompress(std::string_view text);
  // Nothing unless the JSON is a list of level states.
  static std::optional<std::vector<LevelState>> Parse(std::string_view json);
  static std::string Serialize(const std::vector<LevelState>& states);
  // The account's levels with the device's merged in: none is dropped and no medal is lost,
  // except that the device's states of the levels just replayed replace the account's. The
  // account's levels keep their order, and the device's others follow in theirs.
  static std::vector<LevelState> Merge(const std::vector<LevelState>& account,
                                       const std::vector<LevelState>& device,
                                       const std::set<int>& played = {});

  // In the order in which the levels were first completed.
  std::vector<LevelState> LevelStates;
};

class GameStateObject : public Component {
 public:
  Handle<GameState> gameState;
};
