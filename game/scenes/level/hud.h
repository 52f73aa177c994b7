// The pieces that stand round the pictures: hearts, the counter of finds and the hint button. Main
// thread.
#pragma once

#include "game/scenes/widgets.h"

class LevelController;

// A ProgressBar whose value is the number of lives lost.
Node Hearts();
// Both of these fill in their fields of the controller.
Node FindCounter(LevelController& controller);
Node HintControls(LevelController& controller);
