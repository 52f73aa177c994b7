/*
 * Drives a runtime frame by frame on a manual clock, and gives tests a temporary folder, a log
 * record, an environment and a seed. Frame is the basic step: it settles the pending work,
 * advances the clock, runs the frame and settles again. Advance, the RunUntil functions and Finish
 * are loops over it. Time limits for the run use the manual clock, while waits for workers and
 * real peers use real time.
 */
#include "tests/support/test_run.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "base/text.h"

extern char** environ;

namespace support {
namespace {

// Far longer than any job or loopback transfer takes on a busy machine.
constexpr base::Duration kPatience = 60s;
constexpr base::Duration kPeerTimePerFrame = 1ms;
constexpr std::size_t kLinesShownOnFailure = 60;

// Keeps an exception for Finish to rethrow on the caller's side. `error` is a reference, so it
// must outlive the task.
base::Routine Catching(base::Routine task, std::exception_ptr& error) {
  try {
    co_await task;
  } catch (...) {
    error = std::current_exception();
  }
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path() / "lookalike-test-XXXXXX";
  // mkdtemp writes the folder's name over the six X's in place, so it needs a string that it may
  // change.
  _path = &base::Require(mkdtemp(pattern.data()), "A temporary folder");
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failed removal there instead of throwing out of a
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(_path, ignored);
}

struct LogCapture::Record : std::enable_shared_from_this<Record> {
  void Add(base::LogKind kind, std::string_view text) {
    // Printing under the same lock keeps the echoed lines in the order in which they are stored.
    const std::lock_guard lock(mutex);
    lines.emplace_back(kind, text);
    if (echo) fmt::print(stderr, "log: {}\n", text);
  }

  const bool echo = std::getenv("LOOKALIKE_TEST_LOG") != nullptr;
  std::mutex mutex;
  std::vector<std::pair<base::LogKind, std::string>> lines;
};

LogCapture::LogCapture() : _record(std::make_shared<Record>()) {
  base::Log::Written() += {_record.get(), &Record::Add};
}

LogCapture::~LogCapture() {
  if (!testing::Test::HasFailure()) return;
  const std::vector<std::string> lines = Lines();
  // The minimum keeps last within the span: 12 lines are all shown, and of 200 only the last 60,
  // each cut to 300 characters.
  for (const std::string& line :
       std::span(lines).last(std::min(lines.size(), kLinesShownOnFailure))) {
    fmt::print("log: {:.300}\n", line);
  }
}

std::vector<std::string> LogCapture::Lines(std::optional<base::LogKind> kind) const {
  const std::lock_guard lock(_record->mutex);
  std::vector<std::string> lines;
  for (const auto& [lineKind, text] : _record->lines) {
    if (!kind || lineKind == kind) lines.push_back(text);
  }
  return lines;
}

int LogCapture::Count(std::string_view text, std::optional<base::LogKind> kind) const {
  return static_cast<int>(std::ranges::count_if(
      Lines(kind), [&](const std::string& line) { return base::Contains(line, text); }));
}

void LogCapture::Clear() {
  const std::lock_guard lock(_record->mutex);
  _record->lines.clear();
}

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& variables) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view entry(*variable);
    // Inherited entries with a new value are left out, so each name in `variables` appears once,
    // from the loop below.
    if (!variables.contains(std::string(entry.substr(0, entry.find('='))))) {
      environment.emplace_back(entry);
    }
  }
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  return environment;
}

std::uint64_t TestSeed(std::uint64_t usual) {
  const char* given = std::getenv("LOOKALIKE_SEED");
  const std::uint64_t seed = base::ParseInteger<std::uint64_t>(given ? given : "").value_or(usual);
  fmt::print("LOOKALIKE_SEED={}\n", seed);
  return seed;
}

TestRun::TestRun(Options options) : _options(options) { Restart(); }

void TestRun::Restart() {
  // emplace destroys the old runtime before it makes the new one, so the two never exist together.
  _runtime.emplace(clock, base::Runtime::Options{_options.seed, _options.workers});
}

void TestRun::Settle() {
  const base::SystemClock real;
  _runtime->Pump();
  while (waitsForTransfers && _runtime->IsBusy()) {
    // Measured in real time, because the manual clock stands still while this loop waits.
    if (real.Now() > kPatience) throw std::runtime_error("The run does not come to rest");
    _runtime->WaitForWork(100ms);
    _runtime->Pump();
  }
}

void TestRun::RunFrame() {
  _runtime->ResumeFrameWaiters();
  _runtime->Pump();
}

void TestRun::Frame(base::Duration step) {
  // Work posted since the last frame finishes at the old time, before the clock moves.
  Settle();
  if (peerTimePerFrame > base::Duration{}) std::this_thread::sleep_for(peerTimePerFrame);
  clock.Advance(step);
  RunFrame();
  Settle();
}

void TestRun::Advance(base::Duration time, base::Duration step) {
  // The last frame takes what is left: 50ms in steps of 20ms gives frames of 20, 20 and 10.
  for (; time > 0s; time -= step) Frame(std::min(step, time));
}

bool TestRun::RunUntil(const std::function<bool()>& done, base::Duration limit) {
  Settle();
  // `done` is asked before the limit is checked, so a condition that already holds needs no frame,
  // and one met by the last frame still counts.
  for (const base::Duration end = clock.Now() + limit; !done(); Frame()) {
    if (clock.Now() >= end) return false;
  }
  return true;
}

bool TestRun::RunUntilPeer(const std::function<bool()>& done, base::Duration limit) {
  return RunUntil(
      [&] {
        if (done()) return true;
        // One millisecond of real time for each failed check: the default 120s, in frames of 20ms,
        // leaves the peer at least 6 seconds.
        std::this_thread::sleep_for(kPeerTimePerFrame);
        return false;
      },
      limit);
}

bool TestRun::RunUntilPeer(const std::function<bool()>& done, base::Duration limit,
                           base::Duration patience) {
  const base::SystemClock real;
  Settle();
  for (const base::Duration end = clock.Now() + limit; !done(); Frame()) {
    // Both limits must have passed. On a fast machine the clock reaches its own long before
    // `patience` is over, and the frames go on until then.
    if (clock.Now() >= end && real.Now() >= patience) return false;
    std::this_thread::sleep_for(kPeerTimePerFrame);
  }
  return true;
}

void TestRun::Finish(base::Routine task) {
  std::exception_ptr error;
  // Declared after `error`, so it is destroyed first, also when the time-out below throws.
  base::TaskScope scope;
  const base::TaskHandle handle = scope.Start(Catching(std::move(task), error));
  if (!RunUntil([&] { return handle.IsDone(); }, 10min)) {
    throw std::runtime_error("The awaited task does not end");
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace support
