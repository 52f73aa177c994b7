// Runs one level, from the moment it is loaded until it is won, lost, left, reloaded or skipped:
// its counters, medals and hints (level_controller.cpp), its endings (level_controller_endings.cpp)
// and what it reports (level_controller_reports.cpp). Main thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/animator.h"
#include "engine/graphics/drawable.h"
#include "engine/ui/button.h"
#include "engine/ui/popup.h"
#include "game/foundation/level_process_info.h"
#include "game/foundation/localizable_text.h"
#include "game/foundation/scene_singleton.h"

struct Level;
struct Shape;
class LevelLoader;
class MarksController;
class PictureScailer;
class TutorialLogic;

class LevelController : public SceneSingleton<LevelController> {
 public:
  static constexpr int kUsualZoneCount = 5;

  // A hint revealed the zone with that index.
  base::Event<int> OnHintSet;
  // No zone is waiting as a hint any more.
  base::Event<> OnAllHintUsed;
  // With true when the next level follows at once.
  base::Event<bool> OnLevelEnded;
  base::Event<> OnLevelReloaded;
  base::Event<> OnLevelExit;
  base::Event<> OnLevelStarted;
  base::Event<> OnLevelComplete;

  int FoundDiffCount() const { return _foundDiffCount; }
  // Whether taps count and the timers run.
  bool InLevel() const { return _inLevel; }
  // The counter chosen for this level.
  Object& Container() const { return *_container; }
  const LevelProcessInfo& LevelProcess() const { return _levelProcess; }

  void OnGameEvent(const std::string& eventName);

  // Playing.
  void WriteZone(int zoneInd);
  void UseHint(bool tutorial);
  void HintUsed(int shapeIndex);
  void PauseLevel() { _inLevel = false; }
  void ResumeLevel() { _inLevel = true; }
  void StopAdWait();
  void ShowTipArrow();
  void BlockUi() { SetUiInteractable(false); }
  void UnlockUi() { SetUiInteractable(true); }
  // The middle of a zone's bounding box, as a position in the level view.
  Vec2 ConvertPosForTapTutorial(float x, float y, float width, float height) const;

  // Endings.
  void ExitInMenu(bool fromWin);
  void EndLevel();
  void StopLevel();
  void ReloadLevel();
  void SkipLevel();
  void ShowLevelEndPopup();

  // The counters of finds: the first for a level of exactly five zones, the second for any other.
  // Each child is a slot, whose first child is its tick and whose second is a force field.
  std::array<Handle<Object>, 2> containers;
  // The all-found animations, chosen in the same way, with a child for each zone.
  std::array<Handle<Object>, 2> marksDoneAnims;
  // The second counter and the second animation grow from these to fit the level.
  Template slotTemplate;
  Template doneMarkTemplate;
  Template winPopupTemplate;
  // A popup with two buttons: the terms, and the approval.
  Template policyPopupTemplate;
  Handle<Object> tipArrow;
  Handle<engine::Layer> startupView;
  Handle<engine::Layer> levelView;
  std::array<Handle<engine::Layer>, 2> levelCanvases;
  std::vector<Handle<engine::Button>> uiButtons;
  Handle<Object> pic1;
  Handle<LocalizableText> levelText;

  // These may be left empty.
  Handle<Object> adPreloader;
  Handle<engine::Popup> timeoutPopUp;
  Handle<engine::Animator> hintHighlight;
  Handle<Object> hintButtonCounterContainer;
  Handle<Object> hintButtonAdIcon;

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  std::vector<Shape>& Zones() const;
  int ZoneCount() const;
  bool IsTutorialDue() const;

  void OnLevelLoaded();
  void StartLevel();
  void SetContainer();
  void SetCompleteMarks();
  void ClearMarkers();
  void PopupWork();
  void CastPolicyPopup();
  void OnFindClick();
  void OnMissClick();
  void OnHintClick();
  void ResetHintHighlight();
  void StopHintHighlight();
  void ShowHintDecorations(bool shown);
  void SetUiInteractable(bool interactable);

  void CheckLevelComplete();
  Routine CompleteLevel();
  void CastWinAnim();
  void CastWinPopUp();
  Routine MakeWinPopupReady();
  void OnWinCanvasShown();
  void OnNextLevelClick();
  void ChangeLevel();
  void OnShutterClosed();
  void OnShutterOpened();
  void ExitLevel();
  Routine LeaveLevelSoon();
  void ForgetFinds();
  void SetLevelCanvasesEnabled(bool enabled);

  void ReportLevelStart();
  void ReportLevelAchieved();
  void ReportLevelFinish(std::string_view result);
  void TrackAdjustLevelFinish(std::string_view result);
  static void TutorialDecide();

  std::shared_ptr<Level> _levelData;
  Handle<MarksController> _marksController;
  Handle<LevelLoader> _levelLoader;
  Handle<TutorialLogic> _tutorialLogic;
  // Found at the first start: a search of the whole scene is a good part of the frame.
  Handle<PictureScailer> _scaler;
  Handle<Object> _container;
  Handle<Object> _marksDoneAnim;
  Handle<engine::Popup> _winPopup;
  // The next win popup, built and not shown.
  Handle<engine::Popup> _readyWinPopup;
  LevelProcessInfo _levelProcess;
  int _foundDiffCount = 0;
  int _freeHintsUsed = 0;
  int _missClicks = 0;
  float _timeFromStart = 0;
  // Off at 0 and below.
  float _hintHighlightTimeleft = -1;
  bool _inLevel = false;
  bool _inExitInMenu = false;
  bool _rated = false;
  bool _lifeMedal = false;
  bool _hintMedal = false;
};
