/*
 * Holds what the host passed to Open(), along with the app's events and quit flag, in one slot
 * that the static accessors read. Open() has to run before the facts are used, since until then
 * they are the defaults of Host. Quit() only sets a flag for the program's loop to poll; it does
 * not raise Quitting() itself.
 */
#include "engine/scene/application.h"

#include "base/digest.h"
#include "base/runtime.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct Facts {
  Host host;
  std::string deviceIdentifier;
  bool quitRequested = false;
  base::Event<> resized;
  base::Event<> quitting;
};

Facts& State() { return base::Slot<Facts>(); }

std::string LoadDeviceIdentifier(const base::Path& file) {
  constexpr std::size_t kDigits = 32;
  std::string identifier = base::ReadText(file, kDigits).value_or("");
  // Anything but exactly 32 lowercase hex digits is replaced; 16 random bytes give the 32 new
  // ones.
  if (identifier.size() != kDigits ||
      identifier.find_first_not_of("0123456789abcdef") != std::string::npos) {
    identifier = base::ToHex(base::SecureRandomBytes(kDigits / 2));
    // If the write fails, the new identifier still serves this run, but the next start may draw
    // another.
    base::LogFailure([&] { base::WriteFile(file, identifier); });
  }
  return identifier;
}

}  // namespace

void Application::Open(Host host) {
  // Has to come before the move, which takes `dataPath` out of `host`.
  State().deviceIdentifier = LoadDeviceIdentifier(host.dataPath / "device_id.txt");
  State().host = std::move(host);
}

const std::string& Application::Identifier() { return State().host.identifier; }
const std::string& Application::Version() { return State().host.version; }
const std::string& Application::Platform() { return State().host.platform; }
const std::string& Application::Locale() { return State().host.locale; }
const std::string& Application::DeviceIdentifier() { return State().deviceIdentifier; }
const base::Path& Application::PersistentDataPath() { return State().host.dataPath; }
const base::Path& Application::AssetsPath() { return State().host.assetsPath; }

bool Application::IsNetworkReachable() {
  const auto& isReachable = State().host.isNetworkReachable;
  // Without a callback the network counts as reachable, so the game still tries to connect.
  return !isReachable || isReachable();
}

bool Application::IsOnCarrierNetwork() {
  const auto& isOnCarrier = State().host.isOnCarrierNetwork;
  return isOnCarrier && isOnCarrier();
}

void Application::OpenUrl(const std::string& url) {
  if (const auto& open = State().host.openUrl) open(url);
}

void Application::KeepScreenAwake(bool awake) {
  if (const auto& keep = State().host.keepScreenAwake) keep(awake);
}

Vec2 Application::ScreenSize() { return State().host.screenSize; }

void Application::SetScreenSize(Vec2 size) {
  // The new size is stored before the event, so handlers already read it from ScreenSize(). An
  // unchanged size raises nothing.
  if (std::exchange(State().host.screenSize, size) == size) return;
  Announce(Resized());
}

base::Event<>& Application::Resized() { return State().resized; }
base::Event<>& Application::Quitting() { return State().quitting; }
void Application::Quit() { State().quitRequested = true; }
bool Application::QuitRequested() { return State().quitRequested; }

}  // namespace engine
