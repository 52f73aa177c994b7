// The figures that need a display. The game's first frame is timed from outside, on the game's
// own program, by a small library that the loader puts in front of SDL; the level and the rest are
// timed from inside a window like the game's, by a watcher that reads the scene every few frames.
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <fmt/core.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/data_folder.h"
#include "app/deploy.h"
#include "app/local_deployment.h"
#include "app/services.h"
#include "base/convert.h"
#include "base/json.h"
#include "base/log_file.h"
#include "bench/parts.h"
#include "engine/graphics/drawable.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/sdl/window.h"
#include "engine/storage/settings.h"
#include "engine/ui/popup.h"
#include "engine/ui/touchable.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/tutorial_logic.h"
#include "game/scenes/game.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/game/test_app.h"
#include "tests/support/test_run.h"

namespace bench {
namespace {

using namespace std::chrono_literals;
using support::FindVisible;
using support::Reachable;
using support::WriteProgress;

// In turn a ratio, seconds, and percent of one core. The reports state the same limits in words of
// their own, so a change here needs a change there too.
constexpr double kFirstFrameBudget = 1.5;
constexpr double kLevelBudget = 1.2;
constexpr double kRestBudget = 2;
// The limit for one whole program run. The run at rest spends at least 10 s of it on waiting and
// sampling, 2 s and 3 s for the menu and the same for the level, before any loading is counted.
constexpr auto kPatience = 30s;
constexpr auto kWatchPeriod = 10ms;
constexpr auto kTimeToRest = 2s;
constexpr auto kRestSample = 3s;
constexpr int kRestingLevel = 5;

// The marks link the two sides: a child prints the mark, a space and a number on a line, and the
// parent searches the output for the same text.
constexpr char kFirstFrameMark[] = "first-frame";
constexpr char kReadyMark[] = "ready";

const char* const kFirstFrameName = "start to first frame, over that of a bare SDL window (X)";
const char* const kLevelName = "start to level 1 taking taps, new player, local hosts (X)";
const char* const kRestName = "processor at rest: a level; the menu (X)";

// On Linux the steady clock is shared by all processes, so a moment printed by a child can be set
// against one taken in the parent.
std::int64_t MonotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// --- From outside --------------------------------------------------------------------------------

struct Finished {
  // Nanoseconds on the monotonic clock when the program was started.
  std::int64_t started = 0;
  // Standard output only; what the program writes to standard error is dropped.
  std::string output;
};

// Runs a program to its end, or to kPatience, with more variables in its environment.
Finished RunProgram(std::vector<std::string> arguments,
                    const std::map<std::string, std::string>& variables) {
  // argv and envp hold pointers into these strings, so both vectors must be complete before the
  // pointers are taken, and must stay untouched until the program has been spawned.
  std::vector<std::string> environment = support::EnvironmentWith(variables);
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  for (std::string& entry : environment) envp.push_back(entry.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int out[2];
  // Close-on-exec keeps the pipe's own two descriptors out of the child. The copy that adddup2
  // makes as its standard output does not carry the flag and stays open.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("Cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Read just before the spawn, so that creating the process and loading its libraries count
  // towards its start time.
  Finished finished{.started = MonotonicNanoseconds()};
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a writing end, the read loop below would never see the end of the
  // output.
  close(out[1]);
  // posix_spawn returns the error number itself and there is no child to wait for. The exception
  // leaves before the watchdog thread exists, since destroying an unjoined thread would end the
  // process.
  if (failed != 0) {
    close(out[0]);
    throw std::runtime_error(fmt::format("Cannot start {0}", arguments[0]));
  }
  // A watchdog, so that a program that never shows its frame does not hold the benchmark.
  std::atomic<bool> ended = false;
  std::thread watchdog([pid, &ended] {
    const Clock::time_point end = Clock::now() + kPatience;
    while (!ended && Clock::now() < end) std::this_thread::sleep_for(20ms);
    // The death of the child closes its end of the pipe, which lets the read loop finish. The
    // caller then sees output without the mark, not an error.
    if (!ended) kill(pid, SIGKILL);
  });
  char buffer[4096];
  // The output is drained before waiting for the exit: a child that fills the pipe would block on
  // its write and never end.
  for (ssize_t read; (read = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    finished.output.append(buffer, static_cast<std::size_t>(read));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // The watchdog notices this within about 20 ms. It must be joined before returning, because it
  // refers to a flag on this stack frame.
  ended = true;
  watchdog.join();
  return finished;
}

// The number after `mark` in the output, if it is there.
std::optional<double> Marked(const std::string& output, std::string_view mark) {
  // A mark counts only at the start of a line, so the same word inside other text is passed over
  // and the search goes on one character later.
  for (std::size_t at = output.find(mark); at != std::string::npos;
       at = output.find(mark, at + 1)) {
    if (at == 0 || output[at - 1] == '\n') {
      // The added 1 skips the space after the mark: for "ready 5000", the number is read from
      // position 6.
      return std::stod(output.substr(at + mark.size() + 1));
    }
  }
  return std::nullopt;
}

// Milliseconds from the start of the program to the moment it marked.
std::optional<double> TimeToMark(const Finished& finished, std::string_view mark) {
  const std::optional<double> at = Marked(finished.output, mark);
  if (!at) return std::nullopt;
  // A start at 2,000,000,000 ns and a mark at 2,450,000,000 ns give 450 ms.
  return (*at - static_cast<double>(finished.started)) / 1e6;
}

// With an odd number of samples this is the true middle: the fifth of 9, the second of 3.
double Median(std::vector<double> samples) { return Percentile(std::move(samples), 0.5); }

std::string Join(const std::vector<double>& samples) {
  std::string text;
  for (const double sample : samples) text += (text.empty() ? "" : ", ") + Fixed(sample, 0);
  return text;
}

// --- From inside ---------------------------------------------------------------------------------

bool LevelTakesTaps() {
  // Find may give null for each of these, so every use below tests the pointer first.
  const auto* loader = engine::Scene::Find<LevelLoader>();
  const auto* controller = engine::Scene::Find<LevelController>();
  const auto* tutorial = engine::Scene::Find<TutorialLogic>();
  // A new player may meet the tutorial or its popup in place of the plain level, so either of them
  // also counts as taking taps.
  const bool takesTaps =
      (controller && controller->InLevel() && Reachable("Picture1") && Reachable("Picture2")) ||
      (tutorial && tutorial->InTutorial()) || FindVisible("TutorialPopup");
  // Taps alone are not enough: the level's data must be loaded, the menu left, the shutter gone
  // and both pictures visible.
  return loader && !loader->InMenu() && loader->GetLevelData() && takesTaps &&
         !FindVisible("Shutter") && FindVisible("Picture1") && FindVisible("Picture2");
}

bool MenuTakesTaps() { return !FindVisible("Shutter") && Reachable("Menu/Start"); }

// Follows the game from one frame to the next and prints what it was asked to time.
class Watcher {
 public:
  explicit Watcher(bool rest) : _rest(rest) {}

  // Called on each tick of the timer and never waits: it looks at the scene, takes at most one
  // step and returns, so the game's frames go on between checks. Without rest it has a single
  // goal, the first moment a level takes taps. With rest it samples the menu, taps its start
  // button, waits for the level and samples that.
  void Check() {
    if (!_rest) {
      if (LevelTakesTaps()) {
        fmt::print("{0} {1}\n", kReadyMark, MonotonicNanoseconds());
        // The line is flushed before quitting, so the parent gets it however the shutdown goes.
        std::fflush(stdout);
        engine::Application::Quit();
      }
      return;
    }
    switch (_step) {
      case Step::WaitForMenu:
        if (MenuTakesTaps()) Rest(Step::MenuResting);
        return;
      case Step::MenuResting:
        if (Sampled("menu")) {
          _tap = Reachable("Menu/Start");
          // The press is made in this check and the release in the next, so the finger stays down
          // for a while between them.
          if (_tap) engine::Input::Press(0, *_tap);
          _step = Step::Tapped;
        }
        return;
      case Step::Tapped:
        engine::Input::Release(0, _tap.value_or(engine::Vec2{}));
        _step = Step::WaitForLevel;
        return;
      case Step::WaitForLevel:
        if (LevelTakesTaps()) Rest(Step::LevelResting);
        return;
      case Step::LevelResting:
        if (Sampled("level")) engine::Application::Quit();
        return;
    }
  }

 private:
  enum class Step { WaitForMenu, MenuResting, Tapped, WaitForLevel, LevelResting };

  // Starts the wait anew for whichever screen has just come up. Without the reset, the level's
  // sample would still run from the menu's starting point.
  void Rest(Step step) {
    _step = step;
    _sampleStart.reset();
    _since = Clock::now();
  }

  // After a while at rest, the processor time over a few seconds; true when it has been printed.
  bool Sampled(std::string_view what) {
    // Goes through three phases over many calls: settling, opening the sample, and closing it. If
    // rest begins at 0 s, the sample opens at the first check from 2 s on and closes at the first
    // check at least 3 s after that.
    if (!_sampleStart) {
      if (Clock::now() - _since < kTimeToRest) return false;
      _sampleStart = Clock::now();
      _processStart = ProcessSeconds();
      return false;
    }
    // Checks do not fall exactly on the limit, so the processor time is divided by the time that
    // really passed. For example, 0.06 s of processor time over 3 s gives 2%.
    const double wall = std::chrono::duration<double>(Clock::now() - *_sampleStart).count();
    if (wall < std::chrono::duration<double>(kRestSample).count()) return false;
    fmt::print("{0} {1}\n", what, (ProcessSeconds() - _processStart) / wall * 100);
    std::fflush(stdout);
    return true;
  }

  const bool _rest;
  Step _step = Step::WaitForMenu;
  Clock::time_point _since;
  std::optional<Clock::time_point> _sampleStart;
  double _processStart = 0;
  std::optional<engine::Vec2> _tap;
};

}  // namespace

// As the game's own program starts, with the watcher on the frame loop.
int WatchGameInWindow(const char* what) {
  // Only this name selects the measurement at rest; any other makes the watcher time the start.
  const bool rest = std::string_view(what) == "window-game-rest";
  const support::TempDir folder;
  const app::DataFolder data(folder / "data");
  const base::SystemClock clock;
  const base::LogFile log(data.Path() / "log.txt", clock, false);
  const base::Path assets = base::ProgramFolder().parent_path() / "assets";
  engine::Window window("Lookalike", base::ReadText(assets / "art/logo.svg").value());
  // The hosts come before the deployment, which needs their addresses. Locals are destroyed in
  // reverse order, so the engine goes before its runtime, and the hosts before the folder that
  // holds their data.
  local::Hosts hosts(app::LocalHostsIn(data.Path() / "services"), clock);

  base::Runtime runtime(clock, {.seed = base::FreshSeed()});
  engine::Engine engine(runtime, {.dataPath = data.Path(),
                                  .assetsPath = assets,
                                  .screenSize = window.Size(),
                                  .openUrl = [](const std::string&) {}});
  app::Deploy(app::DeploymentOf(hosts.Addresses()));
  app::ProvideServices();
  // Written before the game starts, so that the progress is already there when the start button is
  // tapped.
  if (rest) WriteProgress(kRestingLevel);
  StartGame();
  Watcher watcher(rest);
  // The timer's callback refers to the watcher. Declared after it, the timer is destroyed first
  // and cannot call a watcher that is gone.
  const base::Timer watching = base::Timer::Every(kWatchPeriod, [&watcher] { watcher.Check(); });
  window.Run(engine);
  // Says only that the run came to its end; the parent judges the printed numbers against the
  // budgets.
  return kMet;
}

// Makes three measurements, each from programs started by RunProgram: the first frame of the game
// against that of a bare window, the time until a new player's level takes taps, and the processor
// time at rest. A figure over its budget is reported as missed, while a run that does not print
// its mark throws.
Status MeasureWindows(const PartOptions& options) {
  Report report;
  const base::Path bin = base::ProgramFolder();
  const std::string self = bin / "lookalike-bench";
  const std::map<std::string, std::string> probed{{"LD_PRELOAD", bin / "lookalike-bench-probe.so"}};
  const char* display = std::getenv("DISPLAY");
  const bool hasDisplay = display && *display;
  // Without a display nothing is started. With one, a trial run of the bare window shows whether a
  // frame can appear at all, and its time is thrown away.
  if (!hasDisplay ||
      !TimeToMark(RunProgram({bin / "lookalike-bench-window"}, probed), kFirstFrameMark)) {
    const std::string why = hasDisplay ? fmt::format("the display {0} shows no window", display)
                                       : "there is no display (set DISPLAY)";
    report.Unmeasured(kFirstFrameName, "1.5 times or less", why);
    report.Unmeasured(kLevelName, "1.2 s or less", why);
    report.Unmeasured(kRestName, "2% of a core or less", why);
    // Unmeasured figures are not misses, so this gives kMet.
    return report.Result();
  }
  const int runs = options.quick ? 1 : 9;

  // A player's first start also makes the local hosts' certificate; later starts find it.
  std::vector<double> bare;
  std::vector<double> first;
  std::vector<double> later;
  for (int run = 0; run < runs; ++run) {
    // Each run has a new folder that both starts of the game share. The order matters: the first
    // start finds it empty, the second finds what the first left behind.
    const support::TempDir data;
    const std::vector<std::string> game{bin / "lookalike", "--data-dir", data / "data"};
    const std::optional<double> bareTime =
        TimeToMark(RunProgram({bin / "lookalike-bench-window"}, probed), kFirstFrameMark);
    const std::optional<double> firstTime = TimeToMark(RunProgram(game, probed), kFirstFrameMark);
    const std::optional<double> laterTime = TimeToMark(RunProgram(game, probed), kFirstFrameMark);
    // One missing time stops the whole part, so the three lists stay equally long.
    if (!bareTime || !firstTime || !laterTime) {
      throw std::runtime_error("A window shows no first frame");
    }
    bare.push_back(*bareTime);
    first.push_back(*firstTime);
    later.push_back(*laterTime);
  }
  // Only later starts are held to the budget; the very first start appears in the detail line
  // alone. With medians of 300 ms and 200 ms the ratio is 1.5, which still meets it.
  const double ratio = Median(later) / Median(bare);
  report.Figure(kFirstFrameName, Fixed(ratio, 2, "times"), "1.5 times or less",
                ratio <= kFirstFrameBudget);
  report.Detail(
      fmt::format("median of {0} starts: the game {1} ms ({2}), a bare window {3} ms "
                  "({4}); a player's very first start {5} ms ({6}), {7} times",
                  runs, Fixed(Median(later), 0), Join(later), Fixed(Median(bare), 0), Join(bare),
                  Fixed(Median(first), 0), Join(first), Fixed(Median(first) / Median(bare), 2)));

  std::vector<double> ready;
  for (int run = 0; run < (options.quick ? 1 : 3); ++run) {
    // This program is the benchmark itself, run without the preloaded library: the mark comes from
    // the Watcher inside it. Each process makes its own temporary data folder, hence a new player
    // each time.
    const std::optional<double> time =
        TimeToMark(RunProgram({self, "--part", "window-game-start"}, {}), kReadyMark);
    if (!time) throw std::runtime_error("Level 1 never takes taps");
    // Kept in seconds to match the budget; the detail line turns the values back into
    // milliseconds.
    ready.push_back(*time / 1000);
  }
  report.Figure(kLevelName, Fixed(Median(ready), 2, "s"), "1.2 s or less",
                Median(ready) <= kLevelBudget);
  report.Detail(
      fmt::format("median of {0} starts, each with a new player: {1} ms", ready.size(), Join([&] {
                    std::vector<double> ms;
                    for (const double seconds : ready) ms.push_back(seconds * 1000);
                    return ms;
                  }())));

  // One run gives both numbers, as the Watcher samples the menu first and then goes on to the
  // level.
  const Finished resting = RunProgram({self, "--part", "window-game-rest"}, {});
  const std::optional<double> level = Marked(resting.output, "level");
  const std::optional<double> menu = Marked(resting.output, "menu");
  // A number is missing when the program ended, or was killed at kPatience, before that sample was
  // printed.
  if (!level || !menu) throw std::runtime_error("The game does not come to rest");
  // The two values share one verdict: a level at 1.5% and a menu at 2.3% count as missed.
  report.Figure(kRestName, fmt::format("{0}%; {1}%", Fixed(*level, 1), Fixed(*menu, 1)),
                "2% of a core or less", *level <= kRestBudget && *menu <= kRestBudget);
  // The durations in this text repeat kRestSample and kTimeToRest and have to be changed along
  // with them.
  report.Detail("over 3 s, 2 s after each came to rest; the local hosts run in the same process");
  return report.Result();
}

}  // namespace bench
