/*
 * Shows or hides the login button and shifts the level label according to TestLogic::FbBtState(),
 * at start and again on each OnDataFetched message received while enabled.
 */
#include "game/foundation/fb_controller.h"

#include "game/foundation/event_controller.h"
#include "game/foundation/network.h"
#include "game/foundation/test_logic.h"
#include "sdk/social/social.h"

void FBController::OnEnable() {
  EventController::AddListener(EventMessage::OnDataFetched, this, &FBController::OnDataFetched);
}

void FBController::OnDisable() {
  EventController::RemoveListener(EventMessage::OnDataFetched, this, &FBController::OnDataFetched);
}

void FBController::OnStart() {
  if (Network::IsSocialLoggedIn()) Log::Info("IS LOGGED IN FB 0");
  // Applies the present state at once, without waiting for a message.
  OnDataFetched();
}

void FBController::OnDataFetched() {
  FixLevel(TestLogic::FbBtState());
  fbButton->SetActive(TestLogic::FbBtState());
}

void FBController::FixLevel(bool isOn) {
  // Only x changes, to -100 beside a visible button or 0 without one; y is kept.
  Level->SetPosition({isOn ? -100.0F : 0.0F, Level->Position().y});
}

void FBController::Login() { Network::Instance().FbLogin(); }

void FBController::LogOut() { base::Provided<sdk::Social>().LogOut(); }
