/*
 * Keeps the video button in step with the ad's readiness and hides the popup when a message
 * reports currency received. The market messages set a flag that holds the popup open after a
 * rewarded video.
 */
#include "game/play/popup_tip.h"

#include "engine/ui/popup.h"
#include "game/foundation/ad_controller.h"
#include "game/foundation/event_controller.h"

namespace {

// Adding and removing listeners both walk this table, so the two cannot drift apart.
constexpr std::pair<EventMessage, void (PopupTip::*)()> kHandlers[] = {
    {EventMessage::OnMarketOpened, &PopupTip::OnMarketOpened},
    {EventMessage::OnMarketClosed, &PopupTip::OnMarketClosed},
    {EventMessage::OnAdCurrencySuccess, &PopupTip::OnAdCurrencySuccess},
    {EventMessage::OnMarketCurrencyGet, &PopupTip::OnMarketCurrencyGet},
};

}  // namespace

void PopupTip::OnStart() {
  for (const auto& [message, handler] : kHandlers)
    EventController::AddListener(message, this, handler);
  // The result is ignored here; hiding the popup is left to the OnAdCurrencySuccess message.
  adButton->Pressed += [] { AdController::ShowRewardedVideo([](bool) {}); };
}

void PopupTip::OnUpdate() { adButton->SetInteractable(AdController::RewardedVideoIsReady()); }

void PopupTip::OnDisable() {
  for (const auto& [message, handler] : kHandlers)
    EventController::RemoveListener(message, this, handler);
}

void PopupTip::OnAdCurrencySuccess() {
  if (!_inMarket) OnMarketCurrencyGet();
}

void PopupTip::OnMarketCurrencyGet() { Owner().Get<engine::Popup>().Hide(); }
