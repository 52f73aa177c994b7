// The font and picture libraries are opened when the engine first needs them, not by the loader
// before main, so that the program is quicker to its first frame. Any thread.
#pragma once

namespace engine {

// Open them now, for a thread that has time while the window opens. Each throws
// std::runtime_error, saying why, when its library cannot be opened.
void OpenFontLibrary();
void OpenImageLibrary();

}  // namespace engine
