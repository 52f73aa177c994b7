// Decides which level is played, brings it on screen behind the shutter, and records it when it is
// won. Main thread.
//
// Levels are numbered twice. The visual level counts the levels that have been finished; the
// internal level is the index of the one that is played, or is about to be.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/foundation/level_loader_state.h"
#include "game/foundation/scene_singleton.h"
#include "game/play/level_data_loader.h"

namespace engine {
class Canvas;
class Image;
class Popup;
}  // namespace engine

class LocalizableText;

class LevelLoader : public SceneSingleton<LevelLoader, LevelLoaderState> {
 public:
  // Numbers and order. The setters hold a level between 0 and kMaxLevel, and write no setting.

  int VisualLevel() const override { return _visualLevel; }
  void SetVisualLevel(int level);
  int InternalLevel() const { return _internalLevel; }
  void SetInternalLevel(int level) { _internalLevel = ClampLevel(level); }
  // How many levels the content has.
  int levelCount() const { return _levelCount; }

  bool InMenu() const override { return _inMenu; }
  void SetInMenu(bool inMenu) { _inMenu = inMenu; }

  // The picture index of a level. Past the end of the content, pictures are used again.
  int GetImageByLevel(int level) const;
  static int GenerateLevelIndex(int level, int levelMax);
  // Past the end of the content, once all of it is finished: the levels there reuse its pictures.
  int GetFirstNonCompletedLevel() const;
  int GetNextNonCompletedLevel() const;
  void SetLevelText();
  // After the player chose which progress to keep: its first unfinished level is the one to play,
  // and is stored as a win stores the next one.
  void FollowChosenProgress();

  // Content.

  Routine LoadData(int level, base::Duration delay);
  // The internal level and the two after it.
  void LoadAdditionLevels();
  void RemoveOldLevels();
  // The level on screen; null before the first one.
  const std::shared_ptr<Level>& GetLevelData() const { return _currentLevelData; }

  // Starting. The shutter closes, and the level starts behind it as soon as its content is there.
  // The game event "OnLevelLoaded" tells of that.

  void OnStartBtActivated();
  void OnStartLevelClick();
  // After a loss: on to the next level that is not finished.
  void StartNextLevel();
  void OnExitInMenu();
  void StartLevel(const LevelData& data);
  void DoStartLevel(const LevelData& data);

  // There is one shutter at a time.
  void CastShutter();
  void OnShutterShown();
  Routine HideShutter();
  void OnShutterHide();

  void CastDisconnectPopup();
  void CastComigSoonPopup();
  // Offers the social login, if the player has come far enough and has not declined it.
  void CastFacebookPopup();
  void CloseFBPopup();

  // Finishing. The device has the result before the routine first waits.

  Routine CompleteLevel(bool lifeMedal, bool hintMedal);
  // Drops the cached files of a picture index.
  static void ClearCurrentLevel(int pictureIndex);

  // Set by the scene. Each template is a Popup.

  Handle<LocalizableText> levelText;
  Handle<LocalizableText> startLevelBtText;
  // Its second child holds the download indicator, an Image.
  Template shutterPopupTemplate;
  // These two have one button.
  Template disconnectPopupTemplate;
  Template comingSoonPopupTemplate;
  // The first button logs in and the second declines.
  Template facebookPopupTemplate;
  Handle<engine::Image> pic1;
  Handle<engine::Image> pic2;
  std::array<Handle<engine::Canvas>, 2> levelCanvases;
  Handle<engine::Canvas> startupView;
  // May be left empty.
  Handle<Object> startupViewLogo;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnApplicationPause(bool paused) override;

 private:
  int CurrentContentNumber() const { return GetImageByLevel(_internalLevel) + 1; }
  int FirstNonCompletedFrom(int level) const;
  const LevelData* FindContent(int number) const;
  void OnLevelCountUpdated(int newCount);

  void HandleOnLoadComplete(const LevelData& data);
  void HandleOnLoadFailed(const LevelDataLoader::LoadFailData& failData);
  void HandleOnWebLoading(int number);
  void HandleOnLevelEnded(bool startNext);
  void HandleOnLevelReloaded();

  Routine StartFirstLevel();
  Routine RefreshNotificationsAfterStart();
  Routine MakeShutterReady();
  void RequestStart();
  void Retry(base::TaskHandle& retry, base::Duration delay);
  Routine LoadCurrentLevel(base::Duration delay);
  void ShowDownloadIndicator(bool show);
  void EnableLevelCanvases(bool enabled);
  void AcceptSocialOffer();
  void DeclineSocialOffer();
  void RecordCompletion(bool lifeMedal, bool hintMedal);

  int _visualLevel = 0;
  int _internalLevel = 0;
  int _levelCount = LevelDataLoader::kDefaultLevelCount;
  bool _inMenu = false;
  // A start waits for the internal level's content.
  bool _inLoad = false;
  // The disconnect popup has been shown for the start that waits; once dismissed, it stays away.
  bool _disconnectShown = false;

  // One entry for each content number that has been delivered in this run.
  std::vector<LevelData> _levelsData;
  std::shared_ptr<Level> _currentLevelData;
  base::TaskHandle _quickRetry;
  base::TaskHandle _slowRetry;

  Handle<engine::Popup> _shutterPopup;
  // The next shutter, built and not shown.
  Handle<engine::Popup> _readyShutter;
  Handle<engine::Popup> _disconnectPopup;
  Handle<engine::Popup> _facebookPopup;
};
