// The start view: the header, the list of levels and the start button. Main thread.
#pragma once

#include "game/foundation/prelude.h"

class LevelLoader;
class MenuLogic;

// Fills in the fields that the loader and the menu have for it.
void BuildMenuScreen(Object& scene, LevelLoader& loader, MenuLogic& menu);
