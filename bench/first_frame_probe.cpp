// Put in front of SDL by the loader, it prints when a program first shows a frame in its window,
// on the monotonic clock, and ends the program there. It serves the benchmark's start-up figures,
// which time the game's own program from outside.
#include <chrono>
#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

struct SDL_Window;
struct SDL_Rect;

namespace {

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

[[noreturn]] void Shown() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::printf(
      "first-frame %lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stdout);
  _exit(0);
}

}  // namespace

extern "C" {

int SDL_UpdateWindowSurface(SDL_Window* window) {
  using Function = int (*)(SDL_Window*);
  static const auto next = Next<Function>("SDL_UpdateWindowSurface");
  next(window);
  Shown();
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  using Function = int (*)(SDL_Window*, const SDL_Rect*, int);
  static const auto next = Next<Function>("SDL_UpdateWindowSurfaceRects");
  next(window, rects, count);
  Shown();
}
}
