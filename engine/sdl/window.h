// The game's window: it runs the frame loop, feeds it input, and shows and plays what comes out.
// Main thread.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/graphics/renderer.h"
#include "engine/scene/engine.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Window {
 public:
  // Makes the display open faster, which may start SDL. Called at the start of the program, before
  // it starts any thread.
  static void PrepareEnvironment();

  // A resizable portrait window. Throws std::runtime_error, with a line for the player.
  Window(const std::string& title, std::string_view iconSvg);

  // In pixels.
  Vec2 Size() const;

  // Runs frames until the window is closed or the app asks to quit.
  void Run(Engine& engine);

  // In the system's browser.
  static void OpenUrl(const std::string& url);
  static void KeepScreenAwake(bool awake);

 private:
  struct Closer {
    void operator()(SDL_Window* window) const;
  };

  void Handle(const SDL_Event& event, Engine& engine);
  void HandleWindowEvent(const SDL_Event& event, Engine& engine);
  Vec2 FromPoints(int x, int y) const;
  // False when there was nothing new to show.
  bool Draw();
  void Present(std::span<const PixelRect> areas);

  std::unique_ptr<SDL_Window, Closer> _window;
  Renderer _renderer;
  bool _exposed = true;
};

}  // namespace engine
