// The screen on which a level is played, with its popups and the components that run it. Main
// thread.
#pragma once

#include "game/foundation/prelude.h"

class LevelLoader;
class MenuLogic;

// Fills the loader's level fields. Its start view must be set already.
void BuildLevelScreen(Object& scene, LevelLoader& loader, MenuLogic& menu);
