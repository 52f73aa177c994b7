// What the guided tutorial shows: the marker on the first difference, and the two forms of the hint
// step. Main thread.
#pragma once

#include <array>

#include "game/foundation/prelude.h"

class TutorialLogic;

// Fills in the tutorial's templates, which point at the pictures' views and at the hint button.
void SetTutorialSteps(TutorialLogic& tutorial, const std::array<Handle<Object>, 2>& pictures,
                      const Handle<Object>& hintButton);
