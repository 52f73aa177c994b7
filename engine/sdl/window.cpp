#include "engine/sdl/window.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/sdl/libraries.h"
#include "engine/sdl/speaker.h"
#include "engine/sdl/surface.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kFrameTime = 16'667us;
// With nothing moving on screen, frames come less often; input brings the next one at once.
constexpr auto kRestingFrameTime = 50ms;
constexpr auto kTimeToRest = 1s;

constexpr int kMinHeight = 480;
constexpr int kMaxFirstHeight = 1280;
constexpr int kIconSize = 128;
constexpr int kMouseFinger = -1;

constexpr int WidthFor(int height) { return height * 9 / 16; }

bool IsSet(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}

constexpr char kComposeTable[] = "XCOMPOSEFILE";
// Set by Window::PrepareEnvironment, and removed again once the display is open.
bool composeTableEmptied = false;

bool InitVideo() {
  const bool opened = SDL_Init(SDL_INIT_VIDEO) == 0;
  // Gone before any program that the game starts could see it. Removing a variable moves the
  // entries after it, and this one was added last: the threads that read the environment
  // meanwhile read no freed memory and miss no other variable.
  if (std::exchange(composeTableEmptied, false)) unsetenv(kComposeTable);
  return opened;
}

}  // namespace

// As SDL opens the display it opens X's input method, which reads the compose table of the
// player's locale: for UTF-8, half a megabyte read a character at a time, the largest part of
// opening the display. Nothing in the game is typed with composed keys (its one text field takes
// digits), so the input method opens with an empty table, still in the player's locale. Setting a
// variable may move the environment, so it is done while no other thread could be reading it.
void Window::PrepareEnvironment() {
  if (std::getenv(kComposeTable)) return;
  // As SDL starts, it connects to the desktop's message bus; where none is known, the bus library
  // starts a program to find or start one, which would inherit the table, and so would every
  // program of a bus that it starts. SDL tries that only once, so it tries now, before the table
  // is set.
  SDL_Init(0);
  composeTableEmptied = setenv(kComposeTable, "/dev/null", 1) == 0;
}

namespace {

// Left to itself, SDL would go on without a display and draw to nowhere.
void OpenDisplay() {
  std::string drivers = IsSet("DISPLAY") ? "x11," : "";
  // Without its runtime folder the Wayland library could find no socket, and would say so on the
  // terminal besides the line of our own.
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (IsSet("WAYLAND_DISPLAY") && (IsSet("XDG_RUNTIME_DIR") || *wayland == '/')) {
    drivers += "wayland,";
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, (drivers + "none").c_str());
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (!InitVideo()) {
    throw std::runtime_error(
        "there is no display to open the window on; start the game in a desktop session, or set "
        "DISPLAY");
  }
  // X takes pixels as they are. Sending them through OpenGL would only cost time and memory.
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
}

// Runs on a thread that ends as soon as the speaker is open.
std::unique_ptr<Speaker> OpenSpeaker(Audio& audio) {
  auto speaker = std::make_unique<Speaker>(audio);
  // What SDL keeps for each thread, such as its last error, it frees by itself only on threads
  // of its own.
  SDL_TLSCleanup();
  return speaker;
}

// True when input cut the wait short.
bool WaitForInput(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left > 0ms && SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count())) != 0;
}

}  // namespace

void Window::Closer::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
  SDL_Quit();
}

Window::Window(const std::string& title, std::string_view iconSvg) {
  // While the display opens, another thread draws the icon and opens the font library, which the
  // first frame needs.
  std::future<Bitmap> icon = std::async(std::launch::async, [svg = std::string(iconSvg)] {
    Bitmap drawn = RasterizeSvg(svg, kIconSize);
    OpenFontLibrary();
    return drawn;
  });
  OpenDisplay();
  SDL_Rect desktop{};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int height = std::clamp(desktop.h * 9 / 10, kMinHeight, kMaxFirstHeight);
  _window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 WidthFor(height), height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!_window || !SDL_GetWindowSurface(_window.get())) {
    throw std::runtime_error(std::string("the window cannot be opened (") + SDL_GetError() +
                             "); try another display");
  }
  SDL_SetWindowMinimumSize(_window.get(), WidthFor(kMinHeight), kMinHeight);
  const Bitmap drawn = icon.get();
  SDL_SetWindowIcon(_window.get(), ViewOf(drawn).get());
}

Vec2 Window::Size() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(_window.get(), &width, &height);
  return {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

void Window::OpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0)
    base::Log::Warning("Cannot open {0}: {1}", url, SDL_GetError());
}

void Window::KeepScreenAwake(bool awake) {
  if (awake) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

void Window::Run(Engine& engine) {
  // Opening the sound device can take a while, from a sound server that is slow to answer to a
  // search through the machine's devices when there is none, so it opens beside the frames. The
  // mixer keeps what is played meanwhile.
  Audio& audio = Audio::Output();
  std::future<std::unique_ptr<Speaker>> speaker;
  Clock::time_point frameStart = Clock::now();
  Clock::time_point lastActivity = frameStart;
  while (!Application::QuitRequested()) {
    for (SDL_Event event; SDL_PollEvent(&event) != 0;) Handle(event, engine);
    engine.Frame();
    if (!engine.IsPaused() && Draw()) lastActivity = frameStart;

    if (engine.IsPaused()) {
      // Waits for a device that is still opening, and closes it.
      speaker = {};
    } else if (!speaker.valid()) {
      // After the first picture, which is the first thing the player waits for.
      speaker = std::async(std::launch::async, &OpenSpeaker, std::ref(audio));
    }

    if (frameStart - lastActivity > kTimeToRest && WaitForInput(frameStart + kRestingFrameTime)) {
      lastActivity = Clock::now();
    }
    frameStart = std::max(frameStart + kFrameTime, Clock::now());
    std::this_thread::sleep_until(frameStart);
  }
}

Vec2 Window::FromPoints(int x, int y) const {
  int height = 0;
  SDL_GetWindowSize(_window.get(), nullptr, &height);
  const float pixelsPerPoint = Size().y / static_cast<float>(std::max(height, 1));
  return Vec2{static_cast<float>(x) + 0.5F, static_cast<float>(height - y) - 0.5F} * pixelsPerPoint;
}

void Window::Handle(const SDL_Event& event, Engine& engine) {
  const auto finger = [&] { return static_cast<int>(event.tfinger.fingerId & 0x7FFFFFFF); };
  const auto touch = [&] { return Vec2{event.tfinger.x, 1 - event.tfinger.y} * Size(); };
  const auto click = [&] { return FromPoints(event.button.x, event.button.y); };
  switch (event.type) {
    case SDL_QUIT:
      return Application::Quit();
    case SDL_WINDOWEVENT:
      return HandleWindowEvent(event, engine);
    case SDL_FINGERDOWN:
      // A touchpad's fingers are not on the window.
      if (SDL_GetTouchDeviceType(event.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) return;
      return Input::Press(finger(), touch());
    case SDL_FINGERMOTION:
      return Input::Move(finger(), touch());
    case SDL_FINGERUP:
      return Input::Release(finger(), touch());
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) Input::Press(kMouseFinger, click());
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) Input::Release(kMouseFinger, click());
      return;
    case SDL_MOUSEMOTION:
      return Input::Move(kMouseFinger, FromPoints(event.motion.x, event.motion.y));
    case SDL_MOUSEWHEEL:
      return Input::Wheel(FromPoints(event.wheel.mouseX, event.wheel.mouseY), event.wheel.preciseY);
    case SDL_TEXTINPUT:
      return Input::Type(event.text.text);
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_BACKSPACE) Input::Erase();
      return;
    default:
      return;
  }
}

void Window::HandleWindowEvent(const SDL_Event& event, Engine& engine) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return Application::SetScreenSize(Size());
    case SDL_WINDOWEVENT_EXPOSED:
      _exposed = true;
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return Input::CancelAll();
    case SDL_WINDOWEVENT_MINIMIZED:
      return engine.SetPaused(true);
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return engine.SetPaused(false);
    default:
      return;
  }
}

bool Window::Draw() {
  if (!_renderer.Prepare() && !_exposed) return false;
  std::vector<PixelRect> areas = _renderer.Paint();
  if (std::exchange(_exposed, false)) {
    areas = {{0, 0, _renderer.Picture().width, _renderer.Picture().height}};
  }
  Present(areas);
  return true;
}

void Window::Present(std::span<const PixelRect> areas) {
  SDL_Surface* screen = SDL_GetWindowSurface(_window.get());
  if (!screen) return;
  const Surface picture = ViewOf(_renderer.Picture());
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_NONE);
  std::vector<SDL_Rect> copied;
  for (const PixelRect& area : areas) {
    const SDL_Rect from{area.x, area.y, area.width, area.height};
    SDL_BlitSurface(picture.get(), &from, screen, &copied.emplace_back(from));
  }
  SDL_UpdateWindowSurfaceRects(_window.get(), copied.data(), static_cast<int>(copied.size()));
}

}  // namespace engine
