// The tools for testers, which show only while the remote configuration is in test mode. Main
// thread.
#pragma once

#include "game/scenes/widgets.h"

class MenuLogic;

// Adds a button that opens the panel, and fills in the menu's debug fields.
void AddDebugPanel(Object& menuView, MenuLogic& menu);

// A node of the size of a touch around `content`.
Node ShownInTestMode(Node content);
