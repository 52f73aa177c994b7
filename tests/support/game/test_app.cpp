/*
 * Starts the game against local hosts with chosen progress and configuration, and plays it by
 * touch. TestApp prepares the hosts, launches the services, writes the progress and only then
 * starts the game; a restart repeats the launch but leaves the progress alone. Player reads the
 * loaded level's data to learn where the zones lie, turns their pixels into positions on the shown
 * picture and taps there. Its waits run frames until a condition holds, and throw when it does not
 * come in time.
 */
#include "tests/support/game/test_app.h"

#include <stdexcept>

#include <fmt/core.h>

#include "app/local_deployment.h"
#include "app/services.h"
#include "base/convert.h"
#include "base/json.h"
#include "engine/storage/settings.h"
#include "engine/ui/touchable.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_data.h"
#include "game/play/level_loader.h"
#include "game/play/session/difference_checker.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/tutorial_logic.h"
#include "game/scenes/game.h"
#include "net/trust.h"
#include "tests/support/sdk/test_services.h"

namespace support {
namespace {

using engine::Vec2;

// The size in pixels to which the zones' coordinates refer, whatever size the picture has on
// screen.
constexpr Vec2 kPictureSize{800, 500};

// Ten seconds of frames are plenty for any step of the game; content may take longer.
constexpr base::Duration kStep = 10s;
constexpr base::Duration kLevelStart = 120s;
constexpr char kLevelFolder[] = "trux/5-9b";

bool InsideZone(const Shape& zone, Vec2 pixel) {
  return DifferenceChecker::IsPointInsidePolygon(pixel.x, pixel.y, zone.points);
}

// A point well inside the zone, in pixels from the picture's lower-left corner.
Vec2 MiddleOf(const Shape& zone) {
  Vec2 sum;
  for (const PointModel& point : zone.points) {
    sum = sum + Vec2{static_cast<float>(point.x), static_cast<float>(point.y)};
  }
  // The mean of the corners is good enough for most outlines, but in a crescent it can fall
  // outside, and then the search below takes over.
  if (!zone.points.empty()) {
    const Vec2 centroid = sum / static_cast<float>(zone.points.size());
    if (InsideZone(zone, centroid)) return centroid;
  }
  // A zone's box is measured down from the picture's upper edge, its points up from the lower one:
  // a y of 100 is 400 here.
  const float top = kPictureSize.y - static_cast<float>(zone.y);
  for (float step = 2; step >= 0.5F; step /= 2) {
    // Tries 15 by 15 points inside the box, from its upper left. A box 160 wide is tried at 10, 20
    // and so on up to 150 pixels from its left side, never on the border.
    for (int row = 1; row < 16; ++row) {
      for (int column = 1; column < 16; ++column) {
        const Vec2 pixel{static_cast<float>(zone.x) + static_cast<float>(zone.width) * column / 16,
                         top - static_cast<float>(zone.height) * row / 16};
        if (InsideZone(zone, pixel)) return pixel;
      }
    }
  }
  throw std::runtime_error(fmt::format("Zone {0} has no inside to tap", zone.index));
}

}  // namespace

void WriteProgress(int level) {
  // A level of 4 gives entries 0 to 3 and sets both current-level keys to 4; a level of 0 gives an
  // empty list.
  base::List states;
  for (int i = 0; i < level; ++i) {
    states.Add(base::Map{{"ind", i}, {"c", 1}, {"m1", 1}, {"m2", 1}});
  }
  using engine::Settings;
  Settings::SetString(Keys::kLevelsState, base::ToJson(states));
  Settings::SetInt(Keys::kCurrentLevel, level);
  Settings::SetInt(Keys::kTrueCurrentLevel, level);
  if (level > 0) {
    Settings::SetInt(Keys::kTutorial, 1);
    Settings::SetInt(Keys::kPolicy, 1);
  }
  Settings::Save();
}

base::Path TestApp::ContentFolder() { return base::ProgramFolder().parent_path() / "content"; }

base::Path TestApp::LevelFolder(const base::Path& content) { return content / kLevelFolder; }

TestContent::TestContent(int levels) {
  const base::Path from = TestApp::ContentFolder() / kLevelFolder;
  for (int level = 1; level <= levels; ++level) {
    for (const char* part : {"_0.jpg", "_1.jpg", "_data.json", "_preview.jpg"}) {
      const std::string name = fmt::format("{0}{1}", level, part);
      base::WriteFile(File(name), base::ReadBytes(from / name).value());
    }
  }
  // Doubled braces stand for single ones in the format, so 3 levels give {"count": 3}.
  Write("images.json", fmt::format(R"({{"count": {0}}})", levels));
  base::WriteFile(Path() / "wuj/version.json",
                  base::ReadBytes(TestApp::ContentFolder() / "wuj/version.json").value());
}

base::Path TestContent::File(const std::string& name) const { return Path() / kLevelFolder / name; }

void TestContent::Write(const std::string& name, std::string_view text) const {
  base::WriteFile(File(name), text);
}

// The base is built first: it takes `workers` before the options are moved away, and its clock
// exists by the time the hosts need it. The hosts read the content folder from _options, which
// must therefore stay declared before _hosts.
TestApp::TestApp(Options options)
    : TestEngine(TestRun::Options{.workers = options.workers}),
      _options(std::move(options)),
      _hosts(clock, _options.content) {
  // Comes before Launch(), which may copy _remoteConfig into a scripted service.
  SetRemoteConfig(_options.remoteConfig);
  if (!_options.online) SetOnline(false);
  Launch();
  WriteProgress(_options.level);
  StartGame();
}

// Quits while the hosts and options are still there; they are destroyed before the base's own
// destructor runs.
TestApp::~TestApp() { Quit(); }

void TestApp::SetRemoteConfig(const base::Map& values) {
  const base::Path defaults =
      base::ProgramFolder().parent_path() / "assets/builtin/remote_config_defaults.json";
  // Each call starts again from the defaults, so values from an earlier call do not linger. A key
  // in `values` replaces the default of the same name.
  auto config = base::Convert<base::Map>(base::ParseJson(base::ReadText(defaults).value()));
  for (const auto& [key, value] : values) config.Set(key, value);
  _hosts.SetRemoteConfig(config);
  _remoteConfig = std::move(config);
}

void TestApp::SetOnline(bool online) {
  using local::Host;
  for (const Host host : {Host::Udp, Host::WebSocket, Host::Api, Host::PrimaryContent,
                          Host::FallbackContent, Host::Config, Host::Terms}) {
    online ? _hosts.Open(host) : _hosts.Close(host);
  }
}

void TestApp::Launch() {
  // Asked for at every launch, since the timer serves only the current run.
  _hosts.KeepUp();
  sdk::Deployment deployment = _hosts.Deployment();
  // The hook changes the deployment before anything uses it, so a certificate file that it names
  // is the one trusted below.
  if (_options.deployment) _options.deployment(deployment);
  net::TrustCertificate(deployment.caFile);
  sdk::Deployment::Current() = deployment;
  app::ProvideServices();
  if (_options.analyticsStart > base::Duration::zero()) {
    auto& remoteConfig = Install<sdk::RemoteConfig, ScriptedRemoteConfig>();
    remoteConfig.checkTime = _options.analyticsStart;
    remoteConfig.values = _remoteConfig.Clone();
  }
}

void TestApp::Restart() {
  TestEngine::Restart();
  Launch();
  StartGame();
}

bool TestApp::WaitForMenu() {
  return RunUntil([this] { return !Shows("Shutter") && Reachable("Menu/Start"); }, kStep);
}

Player& Player::WaitForLevel() {
  // The tutorial covers the pictures, and takes taps only where it points.
  const auto playable = [this] {
    // Looked up anew in each frame: a change of scene can remove these objects, and a pointer kept
    // from an earlier frame would dangle.
    const auto* loader = Scene::Find<LevelLoader>();
    const auto* controller = Scene::Find<LevelController>();
    const auto* tutorial = Scene::Find<TutorialLogic>();
    const bool takesTaps =
        (controller && controller->InLevel() && Reachable("Picture1") && Reachable("Picture2")) ||
        (tutorial && tutorial->InTutorial()) || _app.Shows("TutorialPopup");
    return loader && !loader->InMenu() && loader->GetLevelData() && takesTaps &&
           !_app.Shows("Shutter") && _app.Shows("Picture1") && _app.Shows("Picture2");
  };
  if (!_app.RunUntil(playable, kLevelStart)) throw std::runtime_error("The level does not start");
  return *this;
}

Player& Player::StartLevel() {
  // A new player may land directly in a level with no menu before it, so either one ends the wait,
  // and Start is tapped only if it is there.
  const auto ready = [] {
    const auto* controller = Scene::Find<LevelController>();
    return (controller && controller->InLevel()) || Reachable("Menu/Start");
  };
  if (!_app.RunUntil(ready, kLevelStart)) throw std::runtime_error("Neither menu nor level shows");
  if (Reachable("Menu/Start")) _app.Tap("Menu/Start");
  return WaitForLevel();
}

int Player::ZonesLeft() const {
  const auto& level = LevelLoader::Instance().GetLevelData();
  if (!level) return 0;
  return static_cast<int>(
      std::ranges::count_if(level->shapes, [](const Shape& zone) { return !zone.hasFinded; }));
}

// The reference points into the loaded level's data and must not be kept past a change of level.
const Shape& Player::NextZone() const {
  const auto& level = base::Require(LevelLoader::Instance().GetLevelData(), "The level");
  for (const Shape& zone : level.shapes) {
    if (!zone.hasFinded) return zone;
  }
  throw std::runtime_error("Every zone is found");
}

Vec2 Player::OnPicture(Vec2 pixel, int picture) const {
  const engine::Object& view =
      base::Require(_app.Visible(picture == 1 ? "Picture1" : "Picture2"), "The picture");
  const engine::Rect rect = view.WorldRect();
  const Vec2 size = rect.max - rect.min;
  // Scales the pixel to the view. On a view 400 by 250 whose lower-left corner is at (100, 50),
  // the pixel (400, 250) lands at (300, 175).
  return rect.min + Vec2{pixel.x * size.x / kPictureSize.x, pixel.y * size.y / kPictureSize.y};
}

Player& Player::Find(int count, int picture) {
  for (int i = 0; i < count; ++i) {
    const int left = ZonesLeft();
    // The zone is chosen again in each round, as a found one drops out. Asking for more zones than
    // are left makes NextZone() throw.
    _app.TapAt(OnPicture(MiddleOf(NextZone()), picture));
    _app.Frame();
    if (ZonesLeft() == left) throw std::runtime_error("The tap on a zone found nothing");
  }
  return *this;
}

Player& Player::Miss(int count, int picture) {
  const auto& level = base::Require(LevelLoader::Instance().GetLevelData(), "The level");
  const auto clear = [&level](Vec2 pixel) {
    // Zones already found are avoided as well, by their boxes and not their outlines. A zone at x
    // 100 with a width of 50 rules out what lies between 88 and 162 across, within its height and
    // margin.
    return std::ranges::none_of(level.shapes, [pixel](const Shape& zone) {
      const float top = kPictureSize.y - static_cast<float>(zone.y);
      constexpr float kMargin = 12;
      return pixel.x > static_cast<float>(zone.x) - kMargin &&
             pixel.x < static_cast<float>(zone.x + zone.width) + kMargin &&
             pixel.y < top + kMargin && pixel.y > top - static_cast<float>(zone.height) - kMargin;
    });
  };
  std::optional<Vec2> spot;
  // Looks from the lower left in steps of 20 pixels, 60 away from the edges, and stops at the
  // first clear spot. Every miss then goes to that same spot.
  for (float y = 60; y < kPictureSize.y - 60 && !spot; y += 20) {
    for (float x = 60; x < kPictureSize.x - 60 && !spot; x += 20) {
      if (clear({x, y})) spot = Vec2{x, y};
    }
  }
  if (!spot) throw std::runtime_error("The zones cover the whole picture");
  for (int i = 0; i < count; ++i) {
    _app.TapAt(OnPicture(*spot, picture));
    _app.Frame();
  }
  return *this;
}

Player& Player::Win() {
  // The count is taken before the first tap; with no zone left, this only waits for the popup.
  Find(ZonesLeft());
  if (!_app.RunUntil([] { return Reachable("WinPopup/Next").has_value(); }, kStep)) {
    throw std::runtime_error("The win popup does not show");
  }
  return *this;
}

Player& Player::Next() {
  _app.Tap("WinPopup/Next");
  return WaitForLevel();
}

Player& Player::OpenList() {
  if (_app.Shows("WinPopup")) {
    _app.Tap("WinPopup/Close");
  } else {
    _app.Tap("Header/Home");
    _app.Tap("ExitPopup/Confirm");
  }
  if (!_app.WaitForMenu()) throw std::runtime_error("The level list does not show");
  return *this;
}

Player& Player::PickLevel(int number) {
  const std::string cell = fmt::format("LevelList/Level{0}", number);
  // After 200 drags the loop gives up quietly, and Tap() below throws if the cell still cannot be
  // reached.
  for (int drag = 0; drag < 200 && !Reachable(cell); ++drag) {
    const engine::Object& grid = base::Require(_app.Visible("LevelList/Grid"), "The level list");
    const engine::Rect rect = grid.WorldRect();
    const Vec2 middle = rect.Center();
    // A quarter of the height, so a drag from the middle ends inside the grid: 100 in a grid 400
    // high.
    const float reach = (rect.max.y - rect.min.y) / 4;
    const engine::Object* first = nullptr;
    // Looks for any visible cell with a lower number, nearest first. One in sight means that the
    // wanted cell is further down; none means that the list has gone past it.
    for (int shown = number - 1; shown > 0 && !first; --shown) {
      first = _app.Visible(fmt::format("LevelList/Level{0}", shown));
    }
    // Lower numbers stand higher up: drag upwards to bring the later ones in.
    const bool later = first != nullptr;
    _app.Drag(middle, middle + Vec2{0, later ? reach : -reach});
    _app.Advance(1s);
  }
  _app.Tap(cell);
  return *this;
}

}  // namespace support
