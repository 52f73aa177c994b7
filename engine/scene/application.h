// Facts about the running app and its device, and the events of its life. The facts may be read
// on any thread; the rest is for the main thread. Log lines are an event of base::Log.
#pragma once

#include <functional>
#include <string>

#include "base/event.h"
#include "base/files.h"
#include "base/log.h"
#include "engine/scene/geometry.h"

namespace engine {

// What the program around the engine tells it.
struct Host {
  std::string identifier = "com.tavro.lookalike";
  std::string version = "1.0.0";
  std::string platform = "Linux";
  // As the system names it, such as "ru_RU.UTF-8".
  std::string locale = "en_US";
  base::Path dataPath;
  base::Path assetsPath;
  Vec2 screenSize{1080, 1920};
  std::function<void(const std::string& url)> openUrl;
  std::function<bool()> isNetworkReachable;
  std::function<bool()> isOnCarrierNetwork;
  std::function<void(bool awake)> keepScreenAwake;
};

class Application {
 public:
  static const std::string& Identifier();
  static const std::string& Version();
  static const std::string& Platform();
  static const std::string& Locale();
  // Random, and kept in the data folder: every data folder is a device of its own.
  static const std::string& DeviceIdentifier();
  static const base::Path& PersistentDataPath();
  // Art and translations.
  static const base::Path& AssetsPath();
  // The files that ship inside the app and that the game reads by name.
  static base::Path BuiltInPath() { return AssetsPath() / "builtin"; }

  static bool IsNetworkReachable();
  // Whether the connection is a phone's mobile data.
  static bool IsOnCarrierNetwork();
  static void OpenUrl(const std::string& url);
  static void KeepScreenAwake(bool awake);

  // The window, in pixels.
  static Vec2 ScreenSize();
  static void SetScreenSize(Vec2 size);
  static base::Event<>& Resized();

  // Raised once, while the scene is still whole.
  static base::Event<>& Quitting();
  // Asks the program to end after this frame.
  static void Quit();
  static bool QuitRequested();

 private:
  friend class Engine;
  static void Open(Host host);
};

// Raises one of the engine's events: a handler's exception is logged and the rest still run.
template <class... Args>
void Announce(const base::Event<Args...>& event, std::type_identity_t<Args>... args) {
  event.RaiseEach([](const auto&, const auto& error) { base::Log::Exception(error); }, args...);
}

}  // namespace engine
