/*
 * Creating the component opens a shared flag, which Ready() reports to waiting code, and then
 * disposes of both popups.
 */
#include "game/foundation/att_init.h"

#include "engine/ui/popup.h"
#include "game/foundation/app_data_container.h"

namespace {

struct Gate {
  bool open = false;
};

}  // namespace

bool ATTInit::Ready() { return base::Slot<Gate>().open; }

void ATTInit::OnCreate() {
  Log::Info("[ATTInit] Awake");
  Log::Info("[ATTInit] Awake - ATT popup not shown");
  SetReady();
}

void ATTInit::SetReady() {
  Log::Info("[ATTInit] SetReady");
  const bool china = AppDataContainer::Current().IsChinaBuildIos;
  const Handle<engine::Popup> chosen = china ? ATTpopupCH : ATTpopup;
  const Handle<engine::Popup> other = china ? ATTpopup : ATTpopupCH;
  // Opened before the popup checks, so a popup that is not assigned cannot keep waiting work
  // blocked.
  base::Slot<Gate>().open = true;

  if (!chosen) return;
  // An active popup is closed through Hide(); an inactive one is destroyed directly.
  if (chosen->Owner().ActiveSelf()) {
    chosen->Hide();
  } else {
    chosen->Owner().Destroy();
  }
  if (other) other->Owner().Destroy();
}
