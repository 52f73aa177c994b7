/*
 * Sends the session's progress to Firebase, Adjust, the analytic core and the social SDK, reading
 * the level and the counters from LevelController's own fields. Adjust, the LVL2 event and the
 * social event go by the visual level, the analytic core by the internal one, both plus one, so
 * the numbers for one level can differ between services. ReportLevelFinish() serves Adjust first
 * through TrackAdjustLevelFinish(), then the analytic core. TutorialDecide() stands apart and is
 * held back by a settings key once it has been sent.
 */
#include <cmath>

#include "base/convert.h"
#include "framework/analytics/firebase_helper.h"
#include "game/foundation/adjust_manager.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "game/play/level_loader.h"
#include "game/play/session/level_controller.h"
#include "sdk/social/social.h"

using Tavro::Framework::FirebaseHelper;

namespace {

constexpr char kLevelType[] = "BASIC";

// The comparison is exact, so a word other than these four, a lower-case "win" included, comes out
// as an empty string.
std::string AttributionWord(std::string_view result) {
  if (result == "BREAK") return "exit";
  if (result == "LOSS") return "fail";
  if (result == "SKIP") return "skipped";
  return result == "WIN" ? "win" : "";
}

}  // namespace

void LevelController::TutorialDecide() {
  constexpr char kName[] = "TutorialDecide";
  Log::Info("[LevelController] check TutorialDecide");
  // Only the key's presence counts, so storing 0 under it would not let the event out again.
  if (Settings::HasKey(Keys::kTutorialDecideSent)) return;

  Log::Info("+++ Send TutorialDecide");
  FirebaseHelper::LogEvent(kName, "tutorial", "True");
  Settings::SetInt(Keys::kTutorialDecideSent, 1);
  AnalyticCore::Instance()->SetUserProperty(kName, true);

  // Without test properties the event still goes out, with an empty map and no Adjust parameters.
  const base::Map tests = TestLogic::TestProps().value_or(base::Map{});
  AnalyticCore::Instance()->TrackEvent(kName, tests);
  AdjustManager::Parameters parameters;
  for (const auto& [name, value] : tests) parameters.emplace_back(name, base::ToText(value));
  AdjustManager::TrackEvent(AdjustManager::TUTORIAL_DECIDE(), std::move(parameters));
}

void LevelController::ReportLevelStart() {
  // A VisualLevel() of 1 becomes number 2 and also sends LVL2.
  const int number = _levelLoader->VisualLevel() + 1;
  if (number == 2) FirebaseHelper::LogEvent("LVL2");
  AdjustManager::TrackEvent(AdjustManager::EVENT_LEVEL_START(),
                            {{"level_id", std::to_string(number)},
                             {"in_game_time", std::to_string(TestLogic::InGameTime())}});
  AnalyticCore& analytics = *AnalyticCore::Instance();
  analytics.CastLevelStart(kLevelType, _levelLoader->InternalLevel() + 1, /*stage=*/0, ZoneCount());
  analytics.AddUserProperty("gamesPlayed", 1);
}

void LevelController::ReportLevelAchieved() {
  const int number = _levelLoader->VisualLevel() + 1;
  Log::Info("Победа на уровне {0}", number);
  if (number == 12) {
    base::Provided<sdk::Social>().LogAppEvent("fb_mobile_level_achieved", 1,
                                              {{"fb_description", "12 level completed"}});
  }
}

void LevelController::ReportLevelFinish(std::string_view result) {
  TrackAdjustLevelFinish(result);
  // Halves go to the even neighbour.
  const auto progress = static_cast<int>(std::lrint(100.0 * _foundDiffCount / ZoneCount()));
  AnalyticCore::Instance()->CastLevelFinish(
      result, kLevelType, _levelLoader->InternalLevel() + 1, /*stage=*/0, ZoneCount(),
      _foundDiffCount, progress, static_cast<int>(_timeFromStart), /*hints=*/0, _freeHintsUsed,
      /*boosters=*/0, _missClicks, _levelProcess);
}

void LevelController::TrackAdjustLevelFinish(std::string_view result) {
  const std::string level = std::to_string(_levelLoader->VisualLevel() + 1);
  // The cast drops the fraction, so 59.9 is sent as 59.
  const std::string time = std::to_string(static_cast<int>(_timeFromStart));
  const std::string inGameTime = std::to_string(TestLogic::InGameTime());
  const std::string word = AttributionWord(result);
  AdjustManager::TrackEvent(
      AdjustManager::EVENT_LEVEL_FINISH(),
      {{"level_id", level}, {"level_time", time}, {"in_game_time", inGameTime}, {"result", word}});
  Log::Error(
      "AdjustEvent LevelFinish: level_id = {0}, level_time = {1}, in_game_time = {2}, result = {3}",
      level, time, inGameTime, word);
}
