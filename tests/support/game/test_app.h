// The whole game on the frame loop of a test, with the local hosts on the same clock, and a
// player who acts only through touches and reads the screen by the names of its objects:
//
//   TestApp app{{.level = 4}};
//   app.Player().StartLevel().Miss(3);
//   EXPECT_TRUE(app.Shows("LosePopup"));
//
// Main thread, as the game.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/value.h"
#include "engine/scene/geometry.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/local/local_hosts.h"

struct Shape;

namespace support {

class TestApp;

// Levels before `level` won, each with all its medals; from 1 on, the tutorial and the terms are
// done, so that the game opens on the menu. Before the game starts on this data folder.
void WriteProgress(int level);

class Player {
 public:
  explicit Player(TestApp& app) : _app(app) {}

  // From the menu, or from a new player's first screen, until the level takes taps.
  Player& StartLevel();
  // Waits until the level on screen takes taps.
  Player& WaitForLevel();
  // Taps the middle of zones not yet found, on the first picture or the second.
  Player& Find(int count = 1, int picture = 1);
  // Taps a spot of a picture that lies in no zone.
  Player& Miss(int count = 1, int picture = 1);
  // Finds every zone that is left, and waits for the win popup.
  Player& Win();
  // Takes the win popup's next, and waits until that level takes taps.
  Player& Next();
  // Leaves the level for the menu, through the win popup's close or the exit popup, and waits for
  // the level list.
  Player& OpenList();
  // Taps the cell of a level (numbered from 1) in the list, scrolling to it first.
  Player& PickLevel(int number);

  // The zones of the level on screen that are not yet found.
  int ZonesLeft() const;

 private:
  engine::Vec2 OnPicture(engine::Vec2 pixel, int picture) const;
  const Shape& NextZone() const;

  TestApp& _app;
};

// A few levels of the build's content in a folder of their own, to be spoilt by a test.
class TestContent {
 public:
  // Levels 1 to `levels`, with an "images.json" that counts them.
  explicit TestContent(int levels);

  const base::Path& Path() const { return _folder.Path(); }
  // The level files as the hosts serve them: "N_0.jpg", "N_data.json", "images.json" ...
  base::Path File(const std::string& name) const;
  void Write(const std::string& name, std::string_view text) const;

 private:
  TempDir _folder;
};

class TestApp : public TestEngine {
 public:
  struct Options {
    // Levels already won, each with all its medals; from 1 on, the tutorial is done.
    int level = 0;
    // Over the game's defaults. Values are texts.
    base::Map remoteConfig;
    // What the content hosts serve; by default the content that the build made.
    base::Path content = ContentFolder();
    // With false the game starts with every host closed.
    bool online = true;
    // How long the analytics and remote configuration service takes to be ready. With none, it
    // asks the hosts for the remote configuration as the game does.
    base::Duration analyticsStart{};
    // Threads for the workers' jobs; with none they run on the main thread, in a repeatable order.
    int workers = 0;
    // Changes what the game is told of the hosts at each start, to put another host in the place
    // of one of them.
    std::function<void(sdk::Deployment&)> deployment;
  };

  TestApp() : TestApp(Options{}) {}
  explicit TestApp(Options options);
  ~TestApp() override;

  // Quits, and starts the game again on the same data folder. The hosts stay as they are.
  void Restart();
  // Runs frames until the level list is up and takes taps.
  bool WaitForMenu();
  void SetRemoteConfig(const base::Map& values);
  // Closes or opens every host, as the device's network would.
  void SetOnline(bool online);

  class Player& Player() { return _player; }
  LocalHosts& Hosts() { return _hosts; }
  // The content that the build made, as the hosts serve it.
  static base::Path ContentFolder();
  // Where the level files of such a content folder lie: "N_0.jpg", "N_data.json" ...
  static base::Path LevelFolder(const base::Path& content);

 private:
  void Launch();

  Options _options;
  base::Map _remoteConfig;
  LocalHosts _hosts;
  class Player _player{*this};
};

}  // namespace support
