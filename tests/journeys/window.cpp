/*
 * Starts a private X server and the game binary as child processes, then plays the game from
 * outside through xdotool, Xlib and its log file. A VirtualDisplay must outlive the GameWindow
 * made on it, and WaitForWindow has to succeed before clicks, captures or a close, since it fills
 * in the window id and size that they use. Running reaps the game when it ends and keeps its exit
 * status, which WaitForExit and Kill build on. The log readers and the UDP host stand apart from
 * the window, and tell a test what the game has written or sent.
 */
#include "tests/journeys/window.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files.h"
#include "tests/support/test_run.h"

namespace journeys {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Returns the child's pid, or -1 when it could not be started. The first word is taken as a path,
// with no search through PATH. The pointer arrays borrow the text of `command` and `environment`,
// so neither may change before posix_spawn has returned.
pid_t Spawn(const std::vector<std::string>& command,
            const std::map<std::string, std::string>& variables,
            const std::string& errors = "/dev/null") {
  std::vector<std::string> environment = support::EnvironmentWith(variables);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Appending keeps what earlier runs on the same data folder wrote, which Errors() gives back
  // together with this run's.
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// What a command prints, with no trailing line break.
std::string Output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

}  // namespace

// Tries the numbers 90 to 129 in turn. When none works out, _pid stays -1 and Works() is false;
// nothing is thrown.
VirtualDisplay::VirtualDisplay() {
  for (int number = 90; number < 130 && _pid < 0; ++number) {
    const std::string lock = fmt::format("/tmp/.X{0}-lock", number);
    if (std::filesystem::exists(lock)) continue;
    // Journeys that run side by side claim their numbers here first, so that none of them takes
    // another one's display for its own.
    const int claim = open(fmt::format("/tmp/lookalike-display-{0}.lock", number).c_str(),
                           O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (claim < 0) continue;
    // Gives up at once on a number that another run holds, rather than waiting for it. The kernel
    // drops the lock when its holder ends, so a claim file left lying in /tmp blocks nobody.
    if (flock(claim, LOCK_EX | LOCK_NB) != 0) {
      close(claim);
      continue;
    }
    _name = fmt::format(":{0}", number);
    // Without -noreset the server starts afresh whenever its last client leaves, and refuses the
    // clients that come meanwhile.
    _pid = Spawn(
        {"/usr/bin/Xvfb", _name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
        {});
    const auto deadline = Clock::now() + 10s;
    // The display is ours once its lock names our server, and ready once it takes a client: the
    // socket of a server that ended before may still lie there while ours starts.
    const auto ours = [&] {
      const std::string owner = base::ReadText(lock).value_or("");
      // A missing or empty lock file reads as 0, which never equals the pid of a running server.
      if (std::atoi(owner.c_str()) != _pid) return false;
      Display* client = XOpenDisplay(_name.c_str());
      if (client) XCloseDisplay(client);
      return client != nullptr;
    };
    while (_pid > 0 && !ours() && Clock::now() < deadline) {
      int status = 0;
      // A server that has ended by itself is reaped here. Setting _pid to -1 ends this wait and
      // sends the outer loop on to the next number.
      if (waitpid(_pid, &status, WNOHANG) == _pid) _pid = -1;
      std::this_thread::sleep_for(20ms);
    }
    if (_pid > 0 && !ours()) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
      _pid = -1;
    }
    if (_pid > 0) {
      // The descriptor stays open for the life of the object, because closing it would give up the
      // claim.
      _claim = claim;
    } else {
      close(claim);
    }
  }
}

// The claim is released only after the server has been reaped, so that no other run takes the
// number while the server is still shutting down.
VirtualDisplay::~VirtualDisplay() {
  if (_pid <= 0) return;
  kill(_pid, SIGTERM);
  waitpid(_pid, nullptr, 0);
  close(_claim);
}

// Returns without waiting for the window. If the start failed, _pid is -1 and WaitForWindow
// returns false straight away. For a data folder "data", the errors go to "data.errors.txt" beside
// it.
GameWindow::GameWindow(const VirtualDisplay& display, const base::Path& dataDir,
                       const std::vector<std::string>& arguments,
                       std::map<std::string, std::string> variables)
    : _display(display.Name()), _errors(dataDir.string() + ".errors.txt") {
  std::vector<std::string> command{LOOKALIKE_GAME, "--data-dir", dataDir.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // Set over the terminal's, if it has one, which would put the game on the developer's screen.
  variables["DISPLAY"] = _display;
  _pid = Spawn(command, variables, _errors);
}

std::string GameWindow::Errors() const { return base::ReadText(_errors).value_or(""); }

GameWindow::~GameWindow() { Kill(); }

// The exit status is dropped, so a failed command shows only as empty output.
std::string GameWindow::Xdotool(const std::string& arguments) const {
  return Output(fmt::format("DISPLAY={0} xdotool {1} 2>/dev/null", _display, arguments));
}

bool GameWindow::WaitForWindow(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline && Running()) {
    _window = Xdotool(fmt::format("search --onlyvisible --pid {0} --name Lookalike", _pid));
    // Several ids come on separate lines; the search is then repeated until exactly one window
    // matches.
    if (!_window.empty() && _window.find('\n') == std::string::npos) {
      const std::string geometry = Xdotool("getwindowgeometry --shell " + _window);
      // From "WIDTH=1280" this reads 1280. A missing key gives 0, which sends the loop round
      // again.
      const auto read = [&](std::string_view key) {
        const auto at = geometry.find(key);
        return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size());
      };
      const int width = read("WIDTH=");
      const int height = read("HEIGHT=");
      if (width > 0 && height > 0) {
        _size = {static_cast<float>(width), static_cast<float>(height)};
        return true;
      }
    }
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// Turns a point with y up into the pixel that holds it, counted from the top. In a window 720
// high, the point (100.5, 0.5) becomes column 100, row 719, the bottom row.
void GameWindow::Click(engine::Vec2 point) const {
  const int x = static_cast<int>(std::lround(point.x - 0.5F));
  const int y = static_cast<int>(std::lround(_size.y - point.y - 0.5F));
  Xdotool(fmt::format("mousemove --window {0} {1} {2} click 1", _window, x, y));
}

void GameWindow::Close() const {
  Display* display = XOpenDisplay(_display.c_str());
  if (!display) throw std::runtime_error("The display cannot be opened");
  const auto window = static_cast<::Window>(std::stoul(_window));
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, the X server delivers the event to the client that created the
  // window, which is the game.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
}

// Takes the root window, so the picture shows the whole virtual screen. Does nothing before the
// window has been found.
void GameWindow::Screenshot(const std::string& name) const {
  const char* folder = std::getenv("LOOKALIKE_SCREENSHOTS");
  if (!folder || _window.empty()) return;
  Output(
      fmt::format("xwd -display {0} -root -silent | xwdtopnm 2>/dev/null | pnmtopng > {1}/{2}.png",
                  _display, folder, name));
}

engine::Bitmap GameWindow::Capture() const {
  engine::Bitmap shot;
  if (_window.empty()) return shot;
  Display* display = XOpenDisplay(_display.c_str());
  if (!display) return shot;
  const int width = static_cast<int>(_size.x);
  const int height = static_cast<int>(_size.y);
  XImage* image =
      XGetImage(display, static_cast<::Window>(std::stoul(_window)), 0, 0,
                static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image) {
    // Each channel scaled to a byte, whatever the visual's masks.
    const auto channel = [](unsigned long value, unsigned long mask) {
      // A zero mask has no lowest bit to find, and the loop below would never end.
      if (mask == 0) return 0U;
      while ((mask & 1) == 0) {
        mask >>= 1;
        value >>= 1;
      }
      // With the mask 0xF800, a channel value of 31 becomes 255 and 16 becomes 131.
      return static_cast<unsigned>((value & mask) * 255 / mask);
    };
    shot = engine::Bitmap(width, height);
    for (int y = 0; y < height; ++y) {
      engine::Pixel* row = shot.Row(y);
      for (int x = 0; x < width; ++x) {
        const unsigned long value = XGetPixel(image, x, y);
        row[x] = 0xFF000000U | channel(value, image->red_mask) << 16 |
                 channel(value, image->green_mask) << 8 | channel(value, image->blue_mask);
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return shot;
}

// Once the game has ended, the pid is forgotten, so that no later signal reaches another process
// that was given the same number. Death by a signal counts as status -1.
bool GameWindow::Running() {
  if (_pid <= 0) return false;
  int status = 0;
  if (waitpid(_pid, &status, WNOHANG) != _pid) return true;
  _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  _pid = -1;
  return false;
}

int GameWindow::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Running() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  // Looks once more, so an exit during the last sleep still counts.
  return Running() ? -1 : _status;
}

// A game that ended by itself keeps its exit status. Otherwise this blocks until the process is
// gone, so callers can copy the data folder afterwards without the game writing to it.
void GameWindow::Kill() {
  if (!Running()) return;
  kill(_pid, SIGKILL);
  waitpid(_pid, nullptr, 0);
  _pid = -1;
  _status = -1;
}

// Counts over the whole log, lines of earlier runs included; NewLog leaves those out. The log is
// read at least once, even with a limit of zero.
bool WaitForLog(const base::Path& dataDir, std::string_view text, std::chrono::milliseconds limit,
                int times) {
  const auto deadline = Clock::now() + limit;
  do {
    const std::string log = base::ReadText(dataDir / "log.txt").value_or("");
    int found = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    if (found >= times) return true;
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < deadline);
  return false;
}

NewLog::NewLog(base::Path dataDir) : _file(std::move(dataDir) / "log.txt") {
  std::error_code error;
  const auto size = std::filesystem::file_size(_file, error);
  // With no log yet, everything written later counts as new.
  _from = error ? 0 : size;
}

std::string NewLog::Text() const {
  const std::string log = base::ReadText(_file).value_or("");
  // A log that has been rotated meanwhile starts afresh.
  return log.size() < _from ? log : log.substr(_from);
}

int NewLog::Count(std::string_view text) const {
  const std::string log = Text();
  int found = 0;
  // Moving on by one byte counts overlapping matches too: "aa" is found twice in "aaa".
  for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
  return found;
}

bool NewLog::WaitFor(std::string_view text, std::chrono::milliseconds limit, int times) const {
  const auto deadline = Clock::now() + limit;
  while (Count(text) < times) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

DeafUdpHost::DeafUdpHost() {
  _socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port was left at 0, so bind picks a free one, and getsockname writes it back into
  // `address`.
  if (_socket < 0 || bind(_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("No UDP port on loopback");
  }
  _port = ntohs(address.sin_port);
}

DeafUdpHost::~DeafUdpHost() { close(_socket); }

// Datagrams wait in the socket's buffer between calls. This drains them and adds to a running
// total; the socket does not block, so recv fails once it is empty. An empty datagram returns 0
// and still counts.
int DeafUdpHost::Heard() {
  char datagram[2048];
  while (recv(_socket, datagram, sizeof datagram, 0) >= 0) ++_heard;
  return _heard;
}

}  // namespace journeys
