// How the level loader records a finished level.
#include "framework/analytics/firebase_helper.h"
#include "game/foundation/adjust_manager.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/game_state.h"
#include "game/foundation/network.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_files.h"
#include "game/play/level_loader.h"

namespace {

struct Milestone {
  int level;
  const std::string& (*token)();
};

constexpr Milestone kMilestones[] = {
    {1, AdjustManager::EVENT_LVL1},       {10, AdjustManager::EVENT_LVL10},
    {12, AdjustManager::EVENT_LVL12},     {25, AdjustManager::EVENT_LVL25},
    {50, AdjustManager::EVENT_LVL50},     {100, AdjustManager::EVENT_LVL100},
    {250, AdjustManager::EVENT_LVL250},   {500, AdjustManager::EVENT_LVL500},
    {1000, AdjustManager::EVENT_LVL1000}, {2500, AdjustManager::EVENT_LVL2500},
};

void ReportLevelReached(int level) {
  AnalyticCore::Instance()->SetUserProperty("levelBest", std::to_string(level));
  for (const Milestone& milestone : kMilestones) {
    if (milestone.level != level) continue;
    AdjustManager::TrackEvent(milestone.token());
    Tavro::Framework::FirebaseHelper::LogEvent(fmt::format("LVL{}", level));
  }
}

}  // namespace

// The work is spread over four frames, so that the win plays smoothly.
Routine LevelLoader::CompleteLevel(bool lifeMedal, bool hintMedal) {
  // Saved one by one, a kill could leave the level finished and never counted.
  PrefsHelper::Instance()->SaveAsOne([&] { RecordCompletion(lifeMedal, hintMedal); });
  co_await NextFrame();

  LoadAdditionLevels();
  co_await NextFrame();

  Log::Info("Уровень пройден, записываем данные на сервер");
  Network::Instance().PushData(Network::kCurrentLevel, _visualLevel + 1);
  Network::Instance().PushData(Network::kTrueLevel, _internalLevel + 1);
  SetLevelText();
  co_await NextFrame();

  ReportLevelReached(_visualLevel + 1);
}

void LevelLoader::RecordCompletion(bool lifeMedal, bool hintMedal) {
  GameState& progress = GameState::Instance();
  LevelState* state = progress.Find(_internalLevel);
  if (!state) state = &progress.LevelStates.emplace_back(_internalLevel);
  const bool wasCompleted = state->IsCompleted();
  *state = {.ind = _internalLevel, .c = 1, .m1 = lifeMedal, .m2 = hintMedal};
  // A replay's medals replace those of the earlier play, on the device and on the account; a
  // first win keeps the medals that another device of the account won the level with.
  progress.Save({.played = wasCompleted ? std::optional(_internalLevel) : std::nullopt});

  ClearCurrentLevel(GetImageByLevel(_internalLevel));
  if (!wasCompleted) SetVisualLevel(_visualLevel + 1);
  SetInternalLevel(_internalLevel + 1);
  PrefsHelper::Instance()->SetInt(Keys::kTrueCurrentLevel, _internalLevel);
  PrefsHelper::Instance()->SetInt(Keys::kCurrentLevel, _visualLevel);
}

void LevelLoader::ClearCurrentLevel(int pictureIndex) {
  base::PostToWorker([files = LevelFiles::Cached(pictureIndex + 1)] {
    if (files.Remove()) Log::Info("Уровень {0} Удалён с устройства", files.number);
  });
}
