// A run on a manual clock, a folder that is removed afterwards, and a record of the log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/files.h"
#include "base/log.h"
#include "base/runtime.h"
#include "base/task.h"

namespace support {

using namespace std::chrono_literals;

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const base::Path& Path() const { return _path; }
  base::Path operator/(const base::Path& name) const { return _path / name; }

 private:
  base::Path _path;
};

// Keeps what any thread logs while it lives, and prints the end of it when the test has failed.
// With LOOKALIKE_TEST_LOG set in the environment, it prints every line at once.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();

  std::vector<std::string> Lines(std::optional<base::LogKind> kind = {}) const;
  // How many lines hold `text`.
  int Count(std::string_view text, std::optional<base::LogKind> kind = {}) const;
  bool Has(std::string_view text, std::optional<base::LogKind> kind = {}) const {
    return Count(text, kind) > 0;
  }
  void Clear();

 private:
  struct Record;
  std::shared_ptr<Record> _record;
};

// This process's environment as NAME=value entries, with `variables` set over what it inherits: a
// program reads the first of two entries of one name.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& variables);

// The seed of a randomised test: LOOKALIKE_SEED from the environment, or `usual`. It is printed.
std::uint64_t TestSeed(std::uint64_t usual = 1);

class TestRun {
 public:
  static constexpr base::Duration kFrame = 20ms;

  struct Options {
    // With none, the workers' jobs run on the test's thread, and the run is repeatable.
    int workers = 0;
    std::uint64_t seed = 1;
  };

  TestRun() : TestRun(Options{}) {}
  explicit TestRun(Options options);
  virtual ~TestRun() = default;

  // Runs posted work and waits for workers and transfers, without moving the clock.
  void Settle();
  // Moves the clock by `step` and runs one frame.
  void Frame(base::Duration step = kFrame);
  // Runs frames until the clock has moved by exactly `time`.
  void Advance(base::Duration time, base::Duration step = kFrame);
  // Runs frames until `done` holds; false when it does not within `limit`.
  bool RunUntil(const std::function<bool()>& done, base::Duration limit = 60s);
  // As RunUntil, for a peer behind a real socket: each frame leaves it a little real time.
  bool RunUntilPeer(const std::function<bool()>& done, base::Duration limit = 120s);
  // As RunUntilPeer, for a wait that only the peer's own pace makes long: it gives up once `limit`
  // has passed on the clock and `patience` in real time, so a busy machine does not fail it.
  bool RunUntilPeer(const std::function<bool()>& done, base::Duration limit,
                    base::Duration patience);

  // Runs frames until the task ends, and gives its result or throws its exception.
  template <class T>
  T Await(base::Task<T> task) {
    if constexpr (std::is_void_v<T>) {
      Finish(std::move(task));
    } else {
      std::optional<T> result;
      Finish(Keep(std::move(task), result));
      return *std::move(result);
    }
  }

  // Ends the run, and begins another on the same clock.
  void Restart();

  LogCapture log;
  base::ManualClock clock;
  // Off for a test whose peer never answers: the clock then runs on during a transfer.
  bool waitsForTransfers = true;
  // Real time that each frame leaves a peer behind a real socket that nothing waits for, such as
  // the far end of a datagram link: without it the clock outruns the peer, and a time-out of a few
  // seconds on the clock is a few milliseconds in which the peer may not even be scheduled.
  base::Duration peerTimePerFrame{};

 protected:
  virtual void RunFrame();
  base::Runtime& Runtime() { return *_runtime; }
  void EndRun() { _runtime.reset(); }

 private:
  template <class T>
  static base::Routine Keep(base::Task<T> task, std::optional<T>& result) {
    result.emplace(co_await task);
  }
  void Finish(base::Routine task);

  Options _options;
  std::optional<base::Runtime> _runtime;
};

}  // namespace support
