// The font and picture libraries are opened when the engine first needs them, not by the loader
// before main, so that the program is quicker to its first frame. Any thread.
#pragma once

namespace engine {

// Opens the font library now, for a thread that has time while the window opens. Throws
// std::runtime_error, saying why, when it cannot.
void OpenFontLibrary();

}  // namespace engine
