// The shipped game in a window of its own, on a virtual display that lives as long as the object,
// driven as a person drives it: by clicks at window points. Test thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "base/files.h"
#include "engine/graphics/bitmap.h"
#include "engine/scene/geometry.h"

namespace journeys {

// A virtual display on the first free number from :90 up.
class VirtualDisplay {
 public:
  VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay();

  const std::string& Name() const { return _name; }
  bool Works() const { return _pid > 0; }

 private:
  std::string _name;
  pid_t _pid = -1;
  int _claim = -1;
};

// One run of the game on the display, with the data folder given and these variables added to its
// environment. Ended with kill -9 when it is still running at the end.
class GameWindow {
 public:
  GameWindow(const VirtualDisplay& display, const base::Path& dataDir,
             const std::vector<std::string>& arguments = {},
             std::map<std::string, std::string> variables = {});
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow();

  // Waits for the window to show; false when it does not within the time.
  bool WaitForWindow(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // The window's size in pixels.
  engine::Vec2 Size() const { return _size; }
  // Clicks at a point of the game's own coordinates: window pixels with y up.
  void Click(engine::Vec2 point) const;
  // With LOOKALIKE_SCREENSHOTS naming a folder in the environment, saves the window there as
  // <name>.png.
  void Screenshot(const std::string& name) const;
  // What the window shows now; empty when it cannot be read.
  engine::Bitmap Capture() const;
  // Asks the window to close, as its close button does.
  void Close() const;
  // Waits for the game to end; its exit status, or -1 when it is still running or was killed.
  int WaitForExit(std::chrono::milliseconds limit);
  bool Running();
  void Kill();
  // What the game has written to its standard error, in this run and the ones before.
  std::string Errors() const;

 private:
  std::string Xdotool(const std::string& arguments) const;

  std::string _display;
  std::string _errors;
  pid_t _pid = -1;
  int _status = -1;
  std::string _window;
  engine::Vec2 _size;
};

// Waits, in real time, until the game's log holds `text` that many times.
bool WaitForLog(const base::Path& dataDir, std::string_view text,
                std::chrono::milliseconds limit = std::chrono::seconds(20), int times = 1);

// What the game adds to its log in the data folder from the moment this is made: the lines of one
// run, when it is made before the game starts.
class NewLog {
 public:
  explicit NewLog(base::Path dataDir);

  std::string Text() const;
  int Count(std::string_view text) const;
  // Waits, in real time, until the new lines hold `text` that many times.
  bool WaitFor(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(20),
               int times = 1) const;

 private:
  base::Path _file;
  std::size_t _from = 0;
};

// A UDP port on loopback that takes every datagram and answers none: a backend that the game can
// reach and never connect to.
class DeafUdpHost {
 public:
  DeafUdpHost();
  DeafUdpHost(const DeafUdpHost&) = delete;
  DeafUdpHost& operator=(const DeafUdpHost&) = delete;
  ~DeafUdpHost();

  int Port() const { return _port; }
  // How many datagrams have come so far.
  int Heard();

 private:
  int _socket = -1;
  int _port = 0;
  int _heard = 0;
};

}  // namespace journeys
