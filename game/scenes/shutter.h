// The two doors that close over a change of screen. Main thread.
#pragma once

#include "game/foundation/prelude.h"

// A Popup that sends "ShutterShowAnimEnd" when it has closed and "ShutterHideAnimEnd" when it has
// opened. Its second child is the download indicator.
void Shutter(Object& root);
