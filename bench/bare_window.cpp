// lookalike-bench-window: the least that shows a window with SDL, drawn once, as the game's is. The
// benchmark times the game's first frame against this one's.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <SDL.h>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect desktop{};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int height = std::clamp(desktop.h * 9 / 10, 480, 1280);
  SDL_Window* window =
      SDL_CreateWindow("Lookalike", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height * 9 / 16,
                       height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 2;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x3A, 0x3F, 0x8F));
  SDL_UpdateWindowSurface(window);
  // Without the probe in front of SDL, the window says for itself when it has been shown.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::printf(
      "first-frame %lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
