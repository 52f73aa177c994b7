/*
 * Writes settings through to storage at once, and when a save fails shows a popup whose button
 * tries again. Each failure queues a retry, and one click runs the whole queue.
 */
#include "game/foundation/prefs_helper.h"

#include "engine/ui/button.h"
#include "engine/ui/popup.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/scene_singleton.h"

Handle<PrefsHelper> PrefsHelper::Instance() { return FoundInScene<PrefsHelper>(); }

void PrefsHelper::SetInt(std::string_view key, int value) {
  Settings::SetInt(key, value);
  Verify(Settings::Save());
}

void PrefsHelper::SetString(std::string_view key, std::string value) {
  Settings::SetString(key, std::move(value));
  Verify(Settings::Save());
}

int PrefsHelper::GetInt(std::string_view key, int defaultValue) const {
  return Settings::GetInt(key, defaultValue);
}

// The group is verified once, so a failure queues a single retry however many values were written.
void PrefsHelper::SaveAsOne(const std::function<void()>& writes) {
  Verify(Settings::SaveAsOne(writes));
}

// The store holds on to what it could not save, so a retry only saves. Writing the value again
// would undo a later write of the same key.
void PrefsHelper::Verify(bool saved) {
  if (!saved)
    CastNoSpacePopup([self = Handle<PrefsHelper>(this)] { self->Verify(Settings::Save()); });
}

void PrefsHelper::CastNoSpacePopup(std::function<void()> retry) {
  // Queued even while the popup is open, so several failures share one popup.
  _callbacks.push_back(std::move(retry));
  if (_noSpacePopup && _noSpacePopup->IsOpen()) return;

  if (const auto hub = AnalyticCore::Instance()) hub->CastWindowShown("fbPopup");
  _noSpacePopup = engine::Popup::Create(NoSpacePopupTemplate);
  _noSpacePopup->Owner().FindAllInChildren<engine::Button>(true).at(0)->Clicked +=
      {this, &PrefsHelper::OnRetryClick};
  _noSpacePopup->Show();
}

void PrefsHelper::OnRetryClick() {
  // Hidden before the retries run: one that fails again must find the popup closed to show a new
  // one.
  _noSpacePopup->Hide();
  CastAllCalbacks();
}

void PrefsHelper::CastAllCalbacks() {
  // The queue is emptied first, because a retry that fails adds to it during the loop; the new
  // entry waits for the next click.
  for (const auto& retry : std::exchange(_callbacks, {})) {
    if (retry) retry();
  }
}
