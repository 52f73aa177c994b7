/*
 * Loads, saves and merges the player's level results. Load() turns the settings text into
 * LevelStates, accepting plain JSON or its compressed form. Save() goes the other way, writing
 * plain JSON to the settings and handing the levels and the same text to Network. Merge() works on
 * its arguments alone and touches neither the settings nor LevelStates.
 */
#include "game/foundation/game_state.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "base/compression.h"
#include "base/digest.h"
#include "game/foundation/json_helper.h"
#include "game/foundation/network.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"

namespace {

// Room for the states of the most levels there can be.
constexpr std::size_t kMaxJsonSize = 4 << 20;
// Tells JSON from the compressed form: Base64 has no '[' in its alphabet.
constexpr std::string_view kPlainStart = "[{\"";

}  // namespace

LevelState LevelState::FromJson(const base::Map& record) {
  return {JsonHelper::ReadInt(record, "ind"), JsonHelper::ReadInt(record, "c"),
          JsonHelper::ReadInt(record, "m1"), JsonHelper::ReadInt(record, "m2")};
}

void GameState::Load() {
  LevelStates = Parse(GetDecompressedJson()).value_or(std::vector<LevelState>());
  // Setting the compressor up costs more than a save compresses: done here, it spares the first
  // win of the run.
  base::Gzip({});
}

void GameState::Save(const ProgressSave& how) {
  try {
    Log::Error("count = {0}", LevelStates.size());
    std::string json = Serialize(LevelStates);
    // Comes before the push, which takes the string by move; the settings also have the levels
    // already if the push throws.
    PrefsHelper::Instance()->SetString(Keys::kLevelsState, json);
    Network::Instance().PushLevels(LevelStates, std::move(json), how);
  } catch (const std::exception&) {
    Log::Error("Can't save level state");
  }
}

// The pointer goes into LevelStates, so adding or removing levels can invalidate it.
LevelState* GameState::Find(int level) {
  const auto found = std::ranges::find(LevelStates, level, &LevelState::ind);
  return found == LevelStates.end() ? nullptr : &*found;
}

std::unordered_map<int, LevelState> GameState::ByLevel() const {
  std::unordered_map<int, LevelState> states(LevelStates.size());
  // try_emplace keeps the first of duplicate levels, in agreement with Find().
  for (const LevelState& state : LevelStates) states.try_emplace(state.ind, state);
  return states;
}

std::string GameState::GetDecompressedJson(std::string serialized) {
  if (serialized.empty()) serialized = Settings::GetString(Keys::kLevelsState);
  if (serialized.empty() || serialized.starts_with(kPlainStart)) return serialized;
  try {
    return Decompress(serialized);
  } catch (const base::FormatError&) {
    return {};
  }
}

std::string GameState::Compress(std::string_view json) {
  return base::ToBase64(base::Gzip(base::AsBytes(json)));
}

std::string GameState::Decompress(std::string_view text) {
  // The limit passed along is 4 << 20, or 4,194,304 bytes.
  return std::string(base::AsText(base::Gunzip(base::FromBase64(text), kMaxJsonSize)));
}

std::string GameState::Serialize(const std::vector<LevelState>& states) {
  std::string json = "[";
  const auto add = [&json](std::string_view name, int number) {
    json += name;
    // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    json.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
  };
  for (const LevelState& state : states) {
    // Longer than the opening bracket means that a record has been written, so a comma is due. Two
    // levels give [{"ind":1,"c":1,"m1":0,"m2":1},{"ind":2,"c":1,"m1":1,"m2":0}].
    if (json.size() > 1) json += ',';
    add(R"({"ind":)", state.ind);
    add(R"(,"c":)", state.c);
    add(R"(,"m1":)", state.m1);
    add(R"(,"m2":)", state.m2);
    json += '}';
  }
  return json += ']';
}

std::vector<LevelState> GameState::Merge(const std::vector<LevelState>& account,
                                         const std::vector<LevelState>& device,
                                         const std::set<int>& played) {
  std::unordered_map<int, const LevelState*> devices(device.size());
  // Points into the caller's list, which outlives the map; the first of duplicate levels counts.
  for (const LevelState& state : device) devices.try_emplace(state.ind, &state);

  std::vector<LevelState> merged;
  merged.reserve(account.size() + device.size());
  std::unordered_map<int, bool> listed(account.size() + device.size());
  for (const LevelState& held : account) {
    // Skips later duplicates within the account's own list.
    if (!listed.try_emplace(held.ind, true).second) continue;
    LevelState& state = merged.emplace_back(held);
    const auto found = devices.find(held.ind);
    if (found == devices.end()) continue;
    const LevelState& own = *found->second;
    // With c, m1, m2 of 1, 1, 0 in the account and 1, 0, 1 on the device, a level in played
    // becomes 1, 0, 1, so a medal can go. Any other level takes the maximum of each field and
    // becomes 1, 1, 1.
    if (played.contains(held.ind)) {
      state = own;
    } else {
      state.c = std::max(state.c, own.c);
      state.m1 = std::max(state.m1, own.m1);
      state.m2 = std::max(state.m2, own.m2);
    }
  }
  for (const LevelState& own : device) {
    // Adds only levels not listed yet, which also drops duplicates within the device's list.
    if (listed.try_emplace(own.ind, true).second) merged.push_back(own);
  }
  return merged;
}

// All or nothing: a record that fails to convert yields no partial list. The empty optional lets
// callers tell unreadable text from a list without levels.
std::optional<std::vector<LevelState>> GameState::Parse(std::string_view json) {
  try {
    return JsonHelper::getJsonArray<LevelState>(json);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}
