#include "sdk/journal.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/log_file.h"
#include "base/runtime.h"
#include "engine/scene/application.h"

namespace sdk {
namespace {

// A copy that shares no list or map with `value`, so that it may go to another thread; records,
// which cannot change, stay shared.
base::Value Detached(const base::Value& value);

base::Map Detached(const base::Map& map) {
  base::Map copy = map.Clone();
  for (const auto& [key, member] : map) {
    if (member.Is<base::Map>() || member.Is<base::List>()) copy.Set(key, Detached(member));
  }
  return copy;
}

base::Value Detached(const base::Value& value) {
  if (const auto* map = value.If<base::Map>()) return Detached(*map);
  if (const auto* list = value.If<base::List>()) {
    base::List copy = list->Clone();
    for (base::Value& element : copy.Elements()) element = Detached(element);
    return copy;
  }
  return value;
}

struct Call {
  std::string_view service;
  std::string call;
  // Shares nothing with the caller's values.
  base::Map values;
};

// Makes the lines and writes them on a thread of its own, in the order of the calls, so that the
// caller only copies what it hands over. Quitting writes every line that was asked for before it;
// a call made later is written at once. A crash loses the lines that were still waiting, which are
// at most those of the last moments.
class JournalFile {
 public:
  JournalFile() {
    try {
      _file.emplace(engine::Application::PersistentDataPath() / Journal::kFileName);
    } catch (const std::exception& error) {
      // Not logged as an exception: those are reported to the analytics, which would come back
      // here.
      base::Log::Warning("[Journal] Calls are not recorded: {0}", error.what());
      return;
    }
    _thread = std::thread([this] { WriteWaiting(); });
    base::AtQuit([this] { Stop(); });
  }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  ~JournalFile() { Stop(); }

  bool IsOpen() const { return _file.has_value(); }

  void Add(Call call) {
    std::unique_lock lock(_mutex);
    const std::uint64_t turn = _added++;
    if (_stopping) {
      _written.wait(lock, [&] { return _done == turn; });
      Write(call);
      ++_done;
      _written.notify_all();
      return;
    }
    _waiting.push_back(std::move(call));
    // The thread sleeps only while nothing waits.
    if (_waiting.size() == 1) _arrived.notify_one();
  }

  // Returns once every line asked for so far is with the system.
  void Flush() {
    std::unique_lock lock(_mutex);
    const std::uint64_t added = _added;
    _written.wait(lock, [&] { return _done >= added; });
  }

 private:
  void WriteWaiting() {
    std::vector<Call> taken;
    std::unique_lock lock(_mutex);
    while (true) {
      _arrived.wait(lock, [&] { return !_waiting.empty() || _stopping; });
      if (_waiting.empty()) return;
      taken.swap(_waiting);
      lock.unlock();
      for (const Call& call : taken) Write(call);
      const std::size_t count = taken.size();
      taken.clear();
      lock.lock();
      _done += count;
      _written.notify_all();
    }
  }

  void Write(const Call& call) {
    // Written straight, in the bytes of a map of the three.
    _line.clear();
    _line += R"({"service":)";
    base::AppendJsonText(call.service, _line);
    _line += R"(,"call":)";
    base::AppendJsonText(call.call, _line);
    _line += R"(,"values":)";
    base::AppendJson(call.values, _line);
    _line += '}';
    _file->Append(_line);
  }

  void Stop() {
    {
      const std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _arrived.notify_one();
    if (_thread.joinable()) _thread.join();
  }

  std::optional<base::RotatingFile> _file;
  // Used by whoever writes: the thread, or after it the caller.
  std::string _line;
  std::mutex _mutex;
  std::condition_variable _arrived;
  std::condition_variable _written;
  std::vector<Call> _waiting;
  std::uint64_t _added = 0;
  std::uint64_t _done = 0;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace

void Journal::Record(std::string_view call, const base::Map& values) const {
  auto& file = base::Slot<JournalFile>();
  if (file.IsOpen()) file.Add({_service, std::string(call), Detached(values)});
}

void Journal::Flush() {
  if (auto* file = base::FindSlot<JournalFile>()) file->Flush();
}

}  // namespace sdk
