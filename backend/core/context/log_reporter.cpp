#include "backend/core/context/log_reporter.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "backend/core/context/context.h"
#include "base/log.h"
#include "base/text.h"
#include "base/waits.h"
#include "net/http.h"

namespace Tavro {
namespace {

using base::Log;

constexpr int kStatusAfterFailure = 400;

std::string_view TypeName(base::LogKind kind) {
  switch (kind) {
    case base::LogKind::Warning:
      return "Warning";
    case base::LogKind::Error:
      return "Error";
    case base::LogKind::Exception:
      return "Exception";
    case base::LogKind::Info:
      break;
  }
  return "Log";
}

// The captured lines. Each has a number that stays its own while older ones give way. Any thread.
class CapturedLog : public std::enable_shared_from_this<CapturedLog> {
 public:
  struct Portion {
    std::string content;
    // The number of the first line that is left for the next one.
    std::uint64_t end;
  };

  void OnLogMessageReceived(base::LogKind kind, std::string_view text) {
    // Another thread may log while the run, and its clock with it, comes to an end.
    const std::lock_guard lock(_mutex);
    if (!_capturing) return;
    _records.push_back({base::ToMilliseconds(base::UtcNow().time_since_epoch()), kind,
                        std::string(text.substr(0, LogReporter::kMaxKeptBytes / 2))});
    _bytes += _records.back().Size();
    while (_bytes > LogReporter::kMaxKeptBytes) DropOldest();
  }

  void StopCapture() {
    const std::lock_guard lock(_mutex);
    _capturing = false;
  }

  bool HasLinesFrom(std::uint64_t number) const {
    const std::lock_guard lock(_mutex);
    return std::max(number, _first) < _first + _records.size();
  }

  // `opening` is the text up to the bracket of the list.
  Portion GetPortionContent(std::uint64_t start, const std::string& opening) const {
    const std::lock_guard lock(_mutex);
    Portion portion{opening, std::max(start, _first)};
    for (bool isFirst = true; portion.end < _first + _records.size(); isFirst = false) {
      const std::string record = _records[portion.end - _first].ToJson();
      if (!isFirst) {
        if (portion.content.size() + record.size() > LogReporter::kMaxPortionLength) break;
        portion.content += ',';
      }
      portion.content += record;
      ++portion.end;
    }
    portion.content += "]}";
    return portion;
  }

  void DropBefore(std::uint64_t number) {
    const std::lock_guard lock(_mutex);
    while (_first < number) DropOldest();
  }

 private:
  struct LogRecord {
    std::size_t Size() const { return sizeof(LogRecord) + message.size(); }
    // Our log keeps no stack traces.
    std::string ToJson() const {
      return fmt::format(R"({{"time":{0},"level":"{1}","msg":"{2}","stack":""}})", time,
                         TypeName(kind), LogReporter::Escape(message));
    }

    std::int64_t time;
    base::LogKind kind;
    std::string message;
  };

  void DropOldest() {
    _bytes -= _records.front().Size();
    _records.pop_front();
    ++_first;
  }

  mutable std::mutex _mutex;
  bool _capturing = true;
  std::deque<LogRecord> _records;
  std::uint64_t _first = 0;
  std::size_t _bytes = 0;
};

struct Capture {
  Capture() { Log::Written() += {log.get(), &CapturedLog::OnLogMessageReceived}; }
  ~Capture() { log->StopCapture(); }

  const std::shared_ptr<CapturedLog> log = std::make_shared<CapturedLog>();
};

}  // namespace

// One run through the captured lines.
class LogReporter::Upload {
 public:
  Upload(std::string url, const std::string& clientKey)
      : _request{.url = std::move(url),
                 .method = "POST",
                 .headers = {{"Authorization", "Bearer " + clientKey},
                             {"Content-Type", "application/json"}}} {}

  base::Task<bool> Run(std::string opening) {
    const auto log = base::Slot<Capture>().log;
    std::uint64_t next = 0;
    while (log->HasLinesFrom(next)) {
      CapturedLog::Portion portion;
      try {
        portion = co_await base::OnWorker(
            [log, next, opening] { return log->GetPortionContent(next, opening); });
      } catch (const std::exception& error) {
        co_return Fail("getting", error.what());
      }
      const net::HttpResponse response = co_await Post(std::move(portion.content));
      if (!response.Succeeded() && response.outcome != net::HttpOutcome::ProtocolError) {
        co_return Fail("posting", response.error);
      }
      _status = response.status;
      if (!response.Succeeded()) co_return false;
      next = portion.end;
    }
    log->DropBefore(next);
    co_return true;
  }

  void Cancel() {
    _cancelled = true;
    _call.Cancel();
    _response.Set({.error = "The reporter was disposed"});
  }

  int Status() const { return _status; }

 private:
  base::Completion<net::HttpResponse> Post(std::string content) {
    _response = {};
    if (_cancelled) {
      Cancel();
    } else {
      net::HttpRequest request = _request;
      request.body = std::move(content);
      _call = net::HttpCall(std::move(request), [response = _response](net::HttpResponse answer) {
        response.Set(std::move(answer));
      });
    }
    return _response;
  }

  bool Fail(std::string_view step, std::string_view reason) {
    Log::Error("[LogReporter] - Error {0} log portion: {1}", step, reason);
    _status = kStatusAfterFailure;
    return false;
  }

  const net::HttpRequest _request;
  net::HttpCall _call;
  base::Completion<net::HttpResponse> _response;
  bool _cancelled = false;
  int _status = 0;
};

LogReporter::LogReporter(Quarn::QuarnContext& context) : _quarnContext(context) {
  base::Slot<Capture>();
}

base::Task<bool> LogReporter::SendAsync() { return Send(shared_from_this()); }

base::Task<bool> LogReporter::Send(std::shared_ptr<LogReporter> self) {
  const Quarn::QuarnContext& context = *self->_quarnContext;
  const auto config = context.Config();
  if (!config || config->ClientKey().empty() || config->LogReporterUrl().empty()) {
    Log::Warning("[LogReporter] Invalid apiKey or url");
    co_return false;
  }
  if (!self->_upload.expired()) {
    Log::Warning("[LogReporter] Already running");
    co_return false;
  }
  const auto upload = std::make_shared<Upload>(config->LogReporterUrl(), config->ClientKey());
  self->_upload = upload;

  int connectionId = 0;
  int userId = 0;
  if (const auto communicator = context.Communicator()) {
    connectionId = base::ParseInteger(communicator->ConnectionId().value_or("")).value_or(0);
    userId = context.Auth()->UserID();
  }
  const auto application = Quarn::QuarnServices::ApplicationInfo();
  const bool sent = co_await upload->Run(fmt::format(
      R"({{"connectionID":{0},"userID":{1},"version":"{2}","platform":"{3}","list":[)",
      connectionId, userId, application->ApplicationVersion(), application->ApplicationPlatform()));

  Log::Info("[LogReporter] - Send result code = {0} {1}", upload->Status(),
            net::StatusName(upload->Status()));
  if (sent) {
    Log::Info("[LogReporter] - Sent successfully. UserId = {0}, ConnectionId = {1}", userId,
              connectionId);
  }
  co_return sent;
}

void LogReporter::Dispose() {
  if (const auto upload = _upload.lock()) upload->Cancel();
}

std::string LogReporter::Escape(std::string_view text) {
  constexpr std::u16string_view kShortForms = u"\b\t\n\f\r\"\\";
  constexpr std::string_view kLetters = "btnfr\"\\";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char16_t unit : base::ToUtf16(text)) {
    if (const auto at = kShortForms.find(unit); at != std::u16string_view::npos) {
      escaped += {'\\', kLetters[at]};
    } else if (unit < ' ' || unit > '~') {
      escaped += fmt::format("\\u{0:04x}", static_cast<unsigned>(unit));
    } else {
      escaped += static_cast<char>(unit);
    }
  }
  return escaped;
}

}  // namespace Tavro
