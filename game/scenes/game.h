// Where the game begins. Main thread.
#pragma once

// Registers the scenes and the views of the local services, and opens the loader scene. The engine
// and the outside services are there already.
void StartGame();
