// How the level loader starts a level: the shutter, the retries and its popups.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/image.h"
#include "engine/ui/popup.h"
#include "framework/analytics/firebase_helper.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/att_init.h"
#include "game/foundation/fb_controller.h"
#include "game/foundation/network.h"
#include "game/foundation/notifications_manager.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "game/play/level_loader.h"
#include "game/play/preview_image_loader.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/tutorial_logic.h"
#include "game/play/start_button_fixer.h"

using engine::Button;
using engine::Popup;

namespace {

constexpr int kSocialOfferLevel = 25;
constexpr int kSocialOfferTestLevel = 5;
// Once the shutter just cast has closed, and well before the level behind it can have been won.
constexpr base::Duration kShutterBuiltAfter = 1500ms;
// Once the shutter has opened on the level.
constexpr base::Duration kNotificationsPlannedAfter = 500ms;

Popup& ShowNotice(const Template& content) {
  Popup& popup = Popup::Create(content);
  popup.Show();
  popup.Owner().FindAllInChildren<Button>(true).at(0)->Clicked += {&popup, &Popup::Hide};
  return popup;
}

bool IsOpen(const Handle<Popup>& popup) { return popup && popup->IsOpen(); }

}  // namespace

void LevelLoader::OnStartBtActivated() {
  if (_visualLevel == 0) {
    StartRoutine(StartFirstLevel());
    return;
  }
  startupView->SetEnabled(true);
  if (startupViewLogo) startupViewLogo->SetActive(false);
}

Routine LevelLoader::StartFirstLevel() {
  co_await Until(ATTInit::Ready);
  OnStartLevelClick();
  if (auto* guard = Scene::Find<StartButtonFixer>()) guard->OnClick();
}

void LevelLoader::OnStartLevelClick() {
  Log::Info("Уровень {0}", _internalLevel + 1);
  CastShutter();
}

// The closed shutter asks for the start; asking here too would start the level twice.
void LevelLoader::StartNextLevel() {
  LevelController::Instance().StopLevel();
  CastShutter();
  _internalLevel = GetNextNonCompletedLevel();
}

void LevelLoader::OnExitInMenu() {
  if (auto* tutorial = Scene::Find<TutorialLogic>()) tutorial->DestroyHintInstance();
  _inLoad = false;
  _internalLevel = GetFirstNonCompletedLevel();
  SetLevelText();
}

void LevelLoader::HandleOnLevelEnded(bool startNext) {
  if (startNext) CastShutter();
}

void LevelLoader::HandleOnLevelReloaded() { RequestStart(); }

void LevelLoader::RequestStart() {
  _inLoad = true;
  _disconnectShown = false;
  StartRoutine(LoadData(_internalLevel, 0s));
}

void LevelLoader::OnUpdate() {
  if (!_inLoad) return;
  const LevelData* content = FindContent(CurrentContentNumber());
  if (!content || !Tavro::Framework::FirebaseHelper::Initialized()) return;
  _inLoad = false;
  if (_disconnectPopup) _disconnectPopup->Hide();
  StartLevel(*content);
}

void LevelLoader::OnApplicationPause(bool paused) {
  if (paused) NotificationsManager::Instance().RefreshNotifications();
}

void LevelLoader::StartLevel(const LevelData& data) {
  StartRoutine(RefreshNotificationsAfterStart());
  Log::Info("StartLevel {0}", data.levelInd);
  DoStartLevel(data);
}

// The reminders are planned anew with each level, but for days ahead: they wait until the shutter
// has opened, as the start and the frames that open the shutter have the most to do.
Routine LevelLoader::RefreshNotificationsAfterStart() {
  co_await RealTime(kNotificationsPlannedAfter);
  // A reminder that cannot be planned is no reason to keep the shutter closed.
  base::LogFailure([] { NotificationsManager::Instance().RefreshNotifications(); });
}

void LevelLoader::DoStartLevel(const LevelData& data) {
  Log::Info("DoStartLevel {0}", data.levelInd);
  _currentLevelData = std::make_shared<Level>(Level::From(data));
  pic1->texture = data.picture1;
  pic2->texture = data.picture2;
  LoadAdditionLevels();
  SetLevelText();
  engine::GameEvents::Send("OnLevelLoaded");
  StartRoutine(HideShutter());
  EnableLevelCanvases(true);
}

void LevelLoader::CastShutter() {
  if (!_shutterPopup || _shutterPopup->CurrentState() == Popup::State::Hidden) {
    _shutterPopup =
        _readyShutter ? *std::exchange(_readyShutter, {}) : Popup::Create(shutterPopupTemplate);
    StartRoutine(MakeShutterReady());
  }
  _shutterPopup->Show();
  ShowDownloadIndicator(false);
}

// Building a shutter is the larger part of the tap that asks for one, so the next one is built
// while the level is played and kept out of sight until it is shown. It holds nothing of the level.
Routine LevelLoader::MakeShutterReady() {
  co_await RealTime(kShutterBuiltAfter);
  if (_readyShutter) co_return;
  Popup& ready = Popup::Create(shutterPopupTemplate);
  ready.Owner().SetActive(false);
  _readyShutter = ready;
}

void LevelLoader::OnShutterShown() {
  _inMenu = false;
  startupView->SetEnabled(false);
  EnableLevelCanvases(false);
  RequestStart();
  PreviewImageLoader::ClearRuntimeCache();
}

Routine LevelLoader::HideShutter() {
  co_await NextFrame();
  if (_shutterPopup) _shutterPopup->Hide();
}

void LevelLoader::OnShutterHide() {
  if (_visualLevel == _levelCount) EnableLevelCanvases(true);
}

void LevelLoader::HandleOnWebLoading(int number) {
  if (_shutterPopup && number == CurrentContentNumber()) ShowDownloadIndicator(true);
}

void LevelLoader::ShowDownloadIndicator(bool show) {
  Object& holder = *_shutterPopup->Owner().Children().at(1);
  if (show) holder.SetActive(true);
  if (auto* image = holder.FindInChildren<engine::Image>(true)) image->SetEnabled(show);
}

void LevelLoader::EnableLevelCanvases(bool enabled) {
  for (const auto& canvas : levelCanvases) canvas->SetEnabled(enabled);
}

void LevelLoader::HandleOnLoadFailed(const LevelDataLoader::LoadFailData& failData) {
  if (failData.levelInd != CurrentContentNumber()) return;
  if (_inLoad && !IsOpen(_disconnectPopup)) {
    if (failData.url == TestLogic::GetBaseImageUrl(1)) {
      if (!std::exchange(_disconnectShown, true)) CastDisconnectPopup();
    } else {
      Retry(_quickRetry, 300ms);
    }
  }
  Retry(_slowRetry, 2s);
}

// One retry of each kind waits at a time, however many loaders fail.
void LevelLoader::Retry(base::TaskHandle& retry, base::Duration delay) {
  if (retry.IsDone()) retry = StartRoutine(LoadCurrentLevel(delay));
}

// The level is looked up after the wait, so that a retry never serves one that has been left.
Routine LevelLoader::LoadCurrentLevel(base::Duration delay) {
  co_await RealTime(delay);
  co_await LoadData(GetImageByLevel(_internalLevel), 0s);
}

void LevelLoader::CastDisconnectPopup() { _disconnectPopup = ShowNotice(disconnectPopupTemplate); }

void LevelLoader::CastComigSoonPopup() { ShowNotice(comingSoonPopupTemplate); }

void LevelLoader::CastFacebookPopup() {
  const int fromLevel =
      TestLogic::Instance().InTestMode() ? kSocialOfferTestLevel : kSocialOfferLevel;
  if (_visualLevel < fromLevel || Network::IsSocialLoggedIn() ||
      Settings::GetInt(Keys::kSocialOfferDeclined) != 0 || !TestLogic::FbBtState() ||
      IsOpen(_facebookPopup)) {
    return;
  }
  AnalyticCore::Instance()->CastWindowShown("fbPopup");
  _facebookPopup = Popup::Create(facebookPopupTemplate);
  const auto buttons = _facebookPopup->Owner().FindAllInChildren<Button>(true);
  buttons.at(0)->Clicked += {this, &LevelLoader::AcceptSocialOffer};
  buttons.at(1)->Clicked += {this, &LevelLoader::DeclineSocialOffer};
  _facebookPopup->Show();
}

void LevelLoader::AcceptSocialOffer() {
  FBController::Login();
  CloseFBPopup();
}

void LevelLoader::DeclineSocialOffer() {
  CloseFBPopup();
  PrefsHelper::Instance()->SetInt(Keys::kSocialOfferDeclined, 1);
}

void LevelLoader::CloseFBPopup() {
  if (_facebookPopup) _facebookPopup->Hide();
}
