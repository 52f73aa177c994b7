// The templates of the level screen's popups. Main thread.
#pragma once

#include "game/foundation/prelude.h"

void WinPopupTemplate(Object& root);
void LosePopupTemplate(Object& root);
void LowHealthPopupTemplate(Object& root);
void PolicyPopupTemplate(Object& root);
void TutorialPopupTemplate(Object& root);
