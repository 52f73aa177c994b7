// lookalike-bench: measures the game and its libraries against their budgets, one line a figure.
// Each part runs in a process of its own, so that one part's memory and process-wide state do not
// colour another's figures. The exit status is 0 when every budget that could be measured holds, 1
// when one is missed, and 2 when a part could not run.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <fmt/core.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files.h"
#include "bench/parts.h"

extern char** environ;

namespace {

using bench::PartOptions;
using bench::Status;

struct Part {
  const char* name;
  Status (*run)(const PartOptions&);
  // The frame costs of play are one thread's processor time, which the parts that paint on many
  // threads beside it would stretch through the caches and cores they share; so play goes first,
  // with only the parts that mostly wait or keep to one core. The window's part times start-ups,
  // so it waits until the others have ended, all but the ones that take longest; those go on
  // beside it, on cores of their own.
  enum class When { Quiet, First, Beside, Last } when = When::First;
};

constexpr Part kParts[] = {
    {"play", &bench::PlayTenLevels, Part::When::Quiet},
    {"growth", &bench::PlayHundredLevels, Part::When::Beside},
    {"list", &bench::ScrollLongList},
    {"finish", &bench::FinishWithLongList},
    {"codecs", &bench::CompareCodecs, Part::When::Quiet},
    {"kcp", &bench::AskOverKcp, Part::When::Quiet},
    {"windows", &bench::MeasureWindows, Part::When::Last},
};

constexpr std::size_t kErrorLinesShown = 15;

// A part running in a child process, its output gathered as it comes.
struct Child {
  const Part* part = nullptr;
  pid_t pid = -1;
  int out = -1;
  int err = -1;
  std::string output;
  std::string errors;
  int status = 0;
};

Child Spawn(const Part& part, bool quick) {
  const std::string self = base::ProgramFolder() / "lookalike-bench";
  std::vector<std::string> arguments{self, "--part", part.name};
  if (quick) arguments.emplace_back("--quick");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  Child child{.part = &part, .out = out[0], .err = err[0]};
  const int failed = posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (failed != 0) {
    throw std::runtime_error(fmt::format("cannot start {0}: {1}", self, std::strerror(failed)));
  }
  return child;
}

bool HasEnded(const Child& child) { return child.out < 0 && child.err < 0; }

// Reads every child's output until those that `awaited` picks have ended, and reaps those.
void Gather(std::vector<Child>& children, const std::function<bool(const Child&)>& awaited) {
  while (!std::ranges::all_of(
      children, [&](const Child& child) { return !awaited(child) || HasEnded(child); })) {
    std::vector<pollfd> polled;
    std::vector<std::string*> into;
    for (Child& child : children) {
      for (auto [fd, text] : {std::pair{child.out, &child.output}, {child.err, &child.errors}}) {
        if (fd >= 0) {
          polled.push_back({.fd = fd, .events = POLLIN});
          into.push_back(text);
        }
      }
    }
    if (polled.empty()) break;
    if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < polled.size(); ++i) {
      if (polled[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t read = ::read(polled[i].fd, buffer, sizeof buffer);
      if (read > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(read));
        continue;
      }
      close(polled[i].fd);
      for (Child& child : children) {
        if (child.out == polled[i].fd) child.out = -1;
        if (child.err == polled[i].fd) child.err = -1;
      }
    }
  }
  for (Child& child : children) {
    if (awaited(child) && child.pid > 0) {
      waitpid(child.pid, &child.status, 0);
      child.pid = 0;
    }
  }
}

std::string LastLines(std::string_view text, std::size_t count) {
  std::size_t start = text.size();
  while (count > 0 && start > 0) {
    start = text.rfind('\n', start - 1);
    if (start == std::string_view::npos) return std::string(text);
    if (start + 1 < text.size()) --count;
  }
  return std::string(text.substr(start == text.size() ? start : start + 1));
}

// Prints what a part said, and gives how it ended.
Status Show(const Child& child) {
  std::fputs(child.output.c_str(), stdout);
  if (WIFEXITED(child.status) && WEXITSTATUS(child.status) <= bench::kMissed) {
    return static_cast<Status>(WEXITSTATUS(child.status));
  }
  const std::string how = WIFSIGNALED(child.status)
                              ? fmt::format("was killed by signal {0}", WTERMSIG(child.status))
                              : fmt::format("failed with status {0}", WEXITSTATUS(child.status));
  fmt::print("part \"{0}\" {1}:\n{2}", child.part->name, how,
             LastLines(child.errors, kErrorLinesShown));
  return bench::kBroken;
}

int RunAll(bool quick) {
  std::vector<Child> children;
  const auto start = [&](Part::When when) {
    for (const Part& part : kParts) {
      if (part.when == when) children.push_back(Spawn(part, quick));
    }
  };
  start(Part::When::Quiet);
  Gather(children, [](const Child& child) { return child.part->when == Part::When::Quiet; });
  start(Part::When::First);
  start(Part::When::Beside);
  Gather(children, [](const Child& child) { return child.part->when == Part::When::First; });
  start(Part::When::Last);
  Gather(children, [](const Child&) { return true; });

  // In the order of the table, whichever ended first.
  Status worst = bench::kMet;
  for (const Part& part : kParts) {
    for (const Child& child : children) {
      if (child.part == &part) worst = std::max(worst, Show(child));
    }
  }
  return worst;
}

int RunPart(const std::string& name, const PartOptions& options) {
  for (const Part& part : kParts) {
    if (name == part.name) return part.run(options);
  }
  if (name == "window-game-start" || name == "window-game-rest") {
    return bench::WatchGameInWindow(name.c_str());
  }
  throw std::runtime_error("there is no part called " + name);
}

}  // namespace

int main(int argc, char** argv) try {
  std::string part;
  PartOptions options;
  CLI::App parser(
      "Measures the game and its libraries against their budgets, and exits with 1 when one is "
      "missed.");
  parser.add_flag("--quick", options.quick,
                  "Only show that every part runs; the figures mean little");
  bool noPaint = false;
  parser.add_flag("--no-paint", noPaint, "Paint no picture; for profiling what comes before");
  parser.add_option("--part", part, "Run one part in this process")->type_name("NAME");
  CLI11_PARSE(parser, argc, argv);
  options.paint = !noPaint;
  std::fflush(stdout);
  return part.empty() ? RunAll(options.quick) : RunPart(part, options);
} catch (const std::exception& error) {
  std::fprintf(stderr, "lookalike-bench: %s\n", error.what());
  return bench::kBroken;
}
