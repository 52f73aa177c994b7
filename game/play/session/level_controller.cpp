/*
 * Drives a level in play: it sets the level up, counts finds, misses and hints, and keeps the
 * timers. Most input arrives as named events in OnGameEvent, which passes them to member
 * functions, and lost health arrives through HealthSystem. StartLevel resets the state that the
 * other methods share, above all `_foundDiffCount`, which is both the number of finds and the
 * index of the next tick and of the next entry in the level's record. Zones carry their own found
 * and hinted flags, from which hints are chosen. The methods that use zones need a loaded level.
 */
#include "game/play/session/level_controller.h"

#include <algorithm>

#include "engine/ui/game_events.h"
#include "game/foundation/ad_controller.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/event_controller.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "game/play/level_data.h"
#include "game/play/level_loader.h"
#include "game/play/session/health_system.h"
#include "game/play/session/marks_controller.h"
#include "game/play/session/picture_gestures.h"
#include "game/play/session/picture_view.h"
#include "game/play/session/tutorial_logic.h"
#include "sdk/deployment.h"

namespace {

constexpr int kFoundWithHint = 2;

// Still worth a hint: neither found nor already waiting as one.
bool IsOpen(const Shape& shape) { return !shape.hasFinded && !shape.hinted; }

// Leaves exactly `count` children active, adding those that are missing.
void ShowChildren(Object& parent, int count, const Template& child) {
  while (std::ssize(parent.Children()) < count) parent.AddChild("Slot", child);
  // Surplus children are switched off and kept for a later level: with 8 children and a count of
  // 6, the first six are on and the last two off.
  for (const auto& existing : parent.Children()) existing->SetActive(count-- > 0);
}

// Both choices end up inactive unless they already are, and the caller decides when to show the
// chosen one: SetContainer does so at once, CastWinAnim after the win. The first choice is used as
// it was built, without adjusting its children.
Object& ChooseFor(int zones, const std::array<Handle<Object>, 2>& choices, const Template& child) {
  for (const Handle<Object>& choice : choices) choice->SetActive(false);
  if (zones == LevelController::kUsualZoneCount) return *choices[0];
  ShowChildren(*choices[1], zones, child);
  return *choices[1];
}

// Without an ad service the answer is no, so PopupWork then asks the player.
bool IsConsentGranted() {
  Tavro::Framework::IAdService* ads = AdController::AdService();
  return ads && ads->Consent().ConsentGranted();
}

Object& TickOf(const Object& slot) { return *slot.Children().at(0); }

}  // namespace

// Paired with OnDisable, so that a disabled controller does not open the lose popup.
void LevelController::OnEnable() {
  HealthSystem::OnLowHealth() += {this, &LevelController::ShowLevelEndPopup};
}

void LevelController::OnDisable() {
  HealthSystem::OnLowHealth() -= {this, &LevelController::ShowLevelEndPopup};
}

void LevelController::OnStart() {
  // OnShutterClosed switches the view on when a level is to be seen.
  levelView->SetEnabled(false);
  engine::Application::KeepScreenAwake(true);
  _marksController = Scene::Find<MarksController>();
  _levelLoader = Scene::Find<LevelLoader>();
  _tutorialLogic = Scene::Find<TutorialLogic>();
  StopHintHighlight();
}

void LevelController::OnUpdate() {
  // During the tutorial the buttons are set anew on each update, overriding BlockUi and UnlockUi,
  // and neither the level time nor the highlight countdown advances.
  if (_tutorialLogic->InTutorial()) return SetUiInteractable(!_tutorialLogic->InZoom());
  if (!_inLevel) return;
  _timeFromStart += Time::DeltaTime();
  if (_hintHighlightTimeleft <= 0) return;
  _hintHighlightTimeleft -= Time::DeltaTime();
  // Reached once for each countdown, on the update that crosses zero; later updates return above
  // until ResetHintHighlight sets a new time.
  if (_hintHighlightTimeleft <= 0 && hintHighlight) hintHighlight->SetEnabled(true);
}

// A name that is not in the table is ignored. The names must match those raised elsewhere letter
// for letter, as nothing reports a misspelt one.
void LevelController::OnGameEvent(const std::string& eventName) {
  static constexpr std::pair<std::string_view, void (LevelController::*)()> kActions[] = {
      {"OnLevelLoaded", &LevelController::OnLevelLoaded},
      {"OnFindClick", &LevelController::OnFindClick},
      {"OnMissClick", &LevelController::OnMissClick},
      {"OnHintBtClick", &LevelController::OnHintClick},
      {"DoneAnimEnd", &LevelController::CastWinPopUp},
      {"WinCanvasShowned", &LevelController::OnWinCanvasShown},
      {"OnNextLevelClick", &LevelController::OnNextLevelClick},
      {"ShutterShowAnimEnd", &LevelController::OnShutterClosed},
      {"ShutterHideAnimEnd", &LevelController::OnShutterOpened},
  };
  for (const auto& [name, action] : kActions) {
    if (name == eventName) (this->*action)();
  }
}

std::vector<Shape>& LevelController::Zones() const {
  return base::Require(_levelData, "The level").shapes;
}

int LevelController::ZoneCount() const { return static_cast<int>(Zones().size()); }

// CompleteLevel stores the setting as 1, so the tutorial is due until a level has been won.
bool LevelController::IsTutorialDue() const {
  return _levelLoader->VisualLevel() == 0 && Settings::GetInt(Keys::kTutorial) == 0;
}

void LevelController::OnLevelLoaded() {
  _levelData = _levelLoader->GetLevelData();
  StartLevel();
}

void LevelController::StartLevel() {
  StartRoutine(MakeWinPopupReady());
  // HealthSystem listens for this and refills the lives and the hearts bar.
  EventController::Invoke(EventMessage::OnHealthRestored);
  if (IsTutorialDue()) TutorialDecide();
  tipArrow->SetActive(false);
  ReportLevelStart();
  engine::Application::KeepScreenAwake(true);
  _inExitInMenu = false;
  // Comes before ForgetFinds, which clears the ticks of whichever counter is current. The other
  // way round, the new counter would keep ticks from its last use.
  SetContainer();
  ForgetFinds();
  SetCompleteMarks();
  _freeHintsUsed = 0;
  _missClicks = 0;
  _timeFromStart = 0;
  // Sized by the zones, because WriteZone and UseHint index it by the number of finds so far.
  _levelProcess = LevelProcessInfo(Zones().size());

  // Must precede PopupWork, whose policy popup sets it to false again to hold the level.
  _inLevel = true;
  OnLevelStarted.Raise();
  PopupWork();
  if (!_scaler) _scaler = base::Require(Scene::Find<PictureScailer>(), "The picture scaler");
  _scaler->SetToDefault();
  // The first level starts without them, and UseHint brings them in with the first hint.
  ShowHintDecorations(_levelLoader->VisualLevel() > 0);
  levelText->value = "GAME_SCREEN_LEVEL";
  levelText->addDataX = std::to_string(_levelLoader->InternalLevel() + 1);
  levelText->UpdateValue();
  // Both medals are held from the start and can only be lost: the first by a miss, the second by a
  // hint.
  _lifeMedal = true;
  _hintMedal = true;
  ResetHintHighlight();
}

void LevelController::SetContainer() {
  _container = ChooseFor(ZoneCount(), containers, slotTemplate);
  _container->SetActive(true);
}

void LevelController::SetCompleteMarks() {
  _marksDoneAnim = ChooseFor(ZoneCount(), marksDoneAnims, doneMarkTemplate);
}

void LevelController::ClearMarkers() {
  // No counter has been chosen before the first level starts.
  if (!_container) return;
  for (const auto& slot : _container->Children()) TickOf(*slot).SetActive(false);
}

// The policy is asked for from the second level on and the tutorial belongs to the first, so the
// two never compete. If consent has already been granted, that is stored and no popup appears.
void LevelController::PopupWork() {
  if (_levelLoader->VisualLevel() > 0 && Settings::GetInt(Keys::kPolicy) == 0) {
    if (!IsConsentGranted()) return CastPolicyPopup();
    Settings::SetInt(Keys::kPolicy, 1);
  }
  if (IsTutorialDue()) {
    const Shape& first = Zones().at(0);
    _tutorialLogic->StartTutorial(
        0, ConvertPosForTapTutorial(static_cast<float>(first.x), static_cast<float>(first.y),
                                    static_cast<float>(first.width),
                                    static_cast<float>(first.height)));
  }
}

void LevelController::CastPolicyPopup() {
  AnalyticCore::Instance()->CastPolicyShown();
  engine::Popup& popup = engine::Popup::Create(policyPopupTemplate);
  // The popup is not shown yet, so inactive buttons are searched too. Their order in the template
  // matters: the terms first, the approval second.
  const auto buttons = popup.Owner().FindAllInChildren<engine::Button>(/*includeInactive=*/true);
  buttons.at(0)->Pressed += [] {
    AnalyticCore::Instance()->CastPolicyInteract("rules");
    engine::Application::OpenUrl(sdk::Deployment::Current().termsUrl);
  };
  // Only this button closes the popup and lets the level run; opening the terms leaves both as
  // they are.
  buttons.at(1)->Pressed += {this, [this, &popup] {
                               AnalyticCore::Instance()->CastPolicyInteract("approve");
                               popup.Hide();
                               _inLevel = true;
                               PrefsHelper::Instance()->SetInt(Keys::kPolicy, 1);
                             }};
  popup.Show();
  _inLevel = false;
}

Vec2 LevelController::ConvertPosForTapTutorial(float x, float y, float width, float height) const {
  const Vec2 half = PictureView::kSize / 2;
  // Zones are measured from the top left with y downwards, the picture's own space from its centre
  // with y upwards. In a picture of 1000 by 800, a zone at (100, 50) of size 60 by 40 gives (130 -
  // 500, 400 - 50 - 20) = (-370, 330).
  const Vec2 inPicture{x + width / 2 - half.x, half.y - y - height / 2};
  return engine::ScreenToLocal(levelView->Owner(), pic1->ToWorld().Point(inPicture));
}

// Fills the entry of the find being made, so it has to run before OnFindClick raises the count.
void LevelController::WriteZone(int zoneInd) {
  ZoneItem& item = _levelProcess.levelProcessInfo.at(_foundDiffCount);
  item.zoneInd = zoneInd;
  // Keeps a mark of 2 left by UseHint and turns a negative value into 0, a find without a hint.
  item.zoneHint = std::max(item.zoneHint, 0);
}

void LevelController::OnFindClick() {
  StopAdWait();
  // The count before this find is the index of its tick, so it is raised only afterwards, and
  // CheckLevelComplete needs the raised value.
  Object& tick = TickOf(*_container->Children().at(_foundDiffCount));
  tick.Get<engine::Animator>().SetEnabled(true);
  tick.SetActive(true);
  ++_foundDiffCount;
  CheckLevelComplete();
  ResetHintHighlight();
}

void LevelController::OnMissClick() {
  // Taps still count for a moment after the last find, and a won level must not be lost as well.
  if (_foundDiffCount == ZoneCount()) return;
  _lifeMedal = false;
  ++_missClicks;
  // With the last life this raises OnLowHealth, which leads back to ShowLevelEndPopup.
  HealthSystem::Instance()->ReduceHealth();
}

void LevelController::OnHintClick() {
  ResetHintHighlight();
  if (std::ranges::any_of(Zones(), IsOpen)) UseHint(false);
}

// Hints at the first open zone in the level's order. A tutorial hint is neither counted nor
// recorded, but it costs the medal like any other.
void LevelController::UseHint(bool tutorial) {
  tipArrow->SetActive(false);
  ShowHintDecorations(true);
  const auto zone = std::ranges::find_if(Zones(), IsOpen);
  if (zone == Zones().end()) return;
  if (!tutorial) {
    // Marks the next find to be made, whichever zone that turns out to be.
    _levelProcess.levelProcessInfo.at(_foundDiffCount).zoneHint = kFoundWithHint;
    ++_freeHintsUsed;
  }
  // Takes the zone out of the open ones, so another hint before it is found picks a different
  // zone.
  zone->hinted = true;
  _marksController->ShowHint(zone->index);
  OnHintSet.Raise(zone->index);
  _hintMedal = false;
}

void LevelController::HintUsed(int shapeIndex) {
  // Uses the index as a position in the list, so each shape's `index` has to equal its place
  // there.
  Zones().at(shapeIndex).hinted = false;
  if (std::ranges::none_of(Zones(), &Shape::hinted)) OnAllHintUsed.Raise();
}

void LevelController::StopAdWait() {
  if (adPreloader) adPreloader->SetActive(false);
}

void LevelController::ShowTipArrow() {
  // Switched off first so that an arrow already on show is activated afresh.
  tipArrow->SetActive(false);
  tipArrow->SetActive(true);
}

void LevelController::ResetHintHighlight() {
  // Any find or press of the hint button starts the full wait again; -1 keeps the countdown off.
  _hintHighlightTimeleft = TestLogic::HintHighlightEnabled()
                               ? static_cast<float>(TestLogic::HintHighlightTimeout())
                               : -1;
  StopHintHighlight();
}

void LevelController::StopHintHighlight() {
  if (!hintHighlight) return;
  hintHighlight->Rebind();
  hintHighlight->SetEnabled(false);
}

void LevelController::ShowHintDecorations(bool shown) {
  if (hintButtonCounterContainer) hintButtonCounterContainer->SetActive(shown);
  if (hintButtonAdIcon) hintButtonAdIcon->SetActive(shown);
}

void LevelController::SetUiInteractable(bool interactable) {
  for (const Handle<engine::Button>& button : uiButtons) button->SetInteractable(interactable);
}
