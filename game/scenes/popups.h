// The templates of the popups that belong to no one screen. Whoever opens one wires its buttons,
// which it finds by their order. Main thread.
#pragma once

#include "game/foundation/prelude.h"

void SettingsPopup(Object& root);
void ExitPopup(Object& root);
void DisconnectPopup(Object& root);
void ComingSoonPopup(Object& root);
void SocialOfferPopup(Object& root);
void TipPopup(Object& root);
void NoSpacePopup(Object& root);
void MergeServerAheadPopup(Object& root);
void MergeDeviceAheadPopup(Object& root);

// It stays in the scene, inactive, until the store review service shows it.
void RatingPopup(Object& root);
