#include "net/http.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <curl/curl.h>
#include <fmt/core.h>

#include "base/log.h"
#include "base/shared_library.h"
#include "base/text.h"
#include "base/waits.h"
#include "net/trust.h"

namespace net {

struct HttpCall::Transfer {
  HttpRequest request;
  std::function<void(HttpResponse)> done;
  base::Timer deadline;
  std::atomic<bool> cancelled = false;
  std::atomic<bool> timedOut = false;
};

namespace {

using Transfer = HttpCall::Transfer;

constexpr long kMaxRedirects = 10;
constexpr int kLongestPollMs = 1000;

// The library's functions, found when the transfer thread starts rather than linked, so that the
// game shows its first frame without waiting for the library and all that it loads.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

constexpr const char* kCurlFile = "libcurl.so.4";

struct LoadedCurl {
  std::optional<Curl> functions;
  // Why there are none.
  std::string error;
};

// Throws std::runtime_error, saying why, when the library cannot be had or will not start.
Curl LoadCurl() {
  const base::SharedLibrary library(kCurlFile);
  Curl curl;
  library.Find(curl.global_init, "curl_global_init");
  library.Find(curl.easy_init, "curl_easy_init");
  library.Find(curl.easy_cleanup, "curl_easy_cleanup");
  library.Find(curl.easy_setopt, "curl_easy_setopt");
  library.Find(curl.easy_getinfo, "curl_easy_getinfo");
  library.Find(curl.easy_strerror, "curl_easy_strerror");
  library.Find(curl.multi_init, "curl_multi_init");
  library.Find(curl.multi_cleanup, "curl_multi_cleanup");
  library.Find(curl.multi_add_handle, "curl_multi_add_handle");
  library.Find(curl.multi_remove_handle, "curl_multi_remove_handle");
  library.Find(curl.multi_perform, "curl_multi_perform");
  library.Find(curl.multi_poll, "curl_multi_poll");
  library.Find(curl.multi_info_read, "curl_multi_info_read");
  library.Find(curl.multi_wakeup, "curl_multi_wakeup");
  library.Find(curl.slist_append, "curl_slist_append");
  library.Find(curl.slist_free_all, "curl_slist_free_all");
  if (const CURLcode result = curl.global_init(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
    throw std::runtime_error(
        fmt::format("Cannot start {0}: {1}", kCurlFile, curl.easy_strerror(result)));
  }
  return curl;
}

// Loaded once for the process, whichever thread asks first; a failure is logged that once.
const LoadedCurl& TheCurl() {
  static const LoadedCurl kLoaded = [] {
    LoadedCurl loaded;
    try {
      loaded.functions = LoadCurl();
    } catch (const std::runtime_error& error) {
      loaded.error = error.what();
      base::Log::Error("No HTTP transfers: {0}", loaded.error);
    }
    return loaded;
  }();
  return kLoaded;
}

// Answers a transfer that never reached the library.
void Fail(const std::shared_ptr<Transfer>& transfer, const std::string& error) {
  base::PostToWorker([transfer, response = HttpResponse{.error = error}]() mutable {
    if (!transfer->cancelled) std::exchange(transfer->done, {})(std::move(response));
  });
}

// A transfer on its way to the transfer thread, which is busy from the moment it is asked for.
struct Arrival {
  std::shared_ptr<Transfer> transfer;
  std::unique_ptr<base::Activity> activity = std::make_unique<base::Activity>();
};

// One transfer as the transfer thread sees it.
class Exchange {
 public:
  Exchange(const Curl& curl, Arrival arrival)
      : _curl(curl),
        _activity(std::move(arrival.activity)),
        _transfer(std::move(arrival.transfer)),
        _headers(nullptr, curl.slist_free_all),
        _handle(curl.easy_init(), curl.easy_cleanup) {
    const HttpRequest& request = _transfer->request;
    const bool secure = base::ToLower(request.url).starts_with("https:");
    Set(CURLOPT_URL, request.url.c_str());
    Set(CURLOPT_PROTOCOLS_STR, request.allowFiles ? "http,https,file" : "http,https");
    Set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    Set(CURLOPT_NOSIGNAL, 1L);
    // Quitting does not wait for a name that is being resolved.
    Set(CURLOPT_QUICK_EXIT, 1L);
    Set(CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    Set(CURLOPT_CAINFO, nullptr);
    Set(CURLOPT_CAPATH, nullptr);
    Set(CURLOPT_SSL_CTX_FUNCTION, &OnTlsContext);
    Set(CURLOPT_WRITEFUNCTION, &OnData);
    Set(CURLOPT_WRITEDATA, this);

    if (request.method != "GET") {
      Set(CURLOPT_POSTFIELDS, request.body.data());
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      if (request.method != "POST") Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
      AddHeader("Expect:");
    }
    for (const auto& [name, value] : request.headers) AddHeader(name + ": " + value);
    Set(CURLOPT_HTTPHEADER, _headers.get());
  }

  CURL* Handle() const { return _handle.get(); }
  bool IsAbandoned() const { return _transfer->cancelled || _transfer->timedOut; }

  void Finish(CURLcode result) {
    long status = 0;
    _curl.easy_getinfo(Handle(), CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response{.status = static_cast<int>(status)};
    if (_tooLarge) {
      response.outcome = HttpOutcome::TooLarge;
      response.error = "The answer is too large";
    } else if (result != CURLE_OK) {
      if (result == CURLE_OPERATION_TIMEDOUT) response.outcome = HttpOutcome::TimedOut;
      response.error = _curl.easy_strerror(result);
    } else {
      // A file has no status.
      const bool succeeded = status == 0 || status / 100 == 2;
      response.outcome = succeeded ? HttpOutcome::Success : HttpOutcome::ProtocolError;
      response.body = std::move(_body);
      if (!succeeded) response.error = fmt::format("HTTP status {}", status);
    }
    base::PostToWorker([transfer = _transfer, response = std::move(response)]() mutable {
      if (!transfer->cancelled) std::exchange(transfer->done, {})(std::move(response));
    });
  }

 private:
  template <class T>
  void Set(CURLoption option, T value) {
    _curl.easy_setopt(Handle(), option, value);
  }

  // A line break in a value would begin a header of its own.
  void AddHeader(std::string line) {
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    _headers.reset(_curl.slist_append(_headers.release(), line.c_str()));
  }

  static CURLcode OnTlsContext(CURL*, void* context, void*) {
    ApplyTrust(static_cast<ssl_ctx_st*>(context));
    return CURLE_OK;
  }

  static std::size_t OnData(char* data, std::size_t, std::size_t size, void* self) {
    auto& exchange = *static_cast<Exchange*>(self);
    exchange._tooLarge = exchange._body.size() + size > exchange._transfer->request.maxBodySize;
    if (exchange._tooLarge) return CURL_WRITEFUNC_ERROR;
    exchange._body.insert(exchange._body.end(), data, data + size);
    return size;
  }

  const Curl& _curl;
  std::unique_ptr<base::Activity> _activity;
  std::shared_ptr<Transfer> _transfer;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> _headers;
  std::unique_ptr<CURL, void (*)(CURL*)> _handle;
  base::Bytes _body;
  bool _tooLarge = false;
};

class TransferThread {
 public:
  TransferThread() {
    base::AtQuit([this] {
      _stopping = true;
      Wake();
      _thread.join();
    });
  }

  void Add(std::shared_ptr<Transfer> transfer) {
    Arrival arrival{.transfer = std::move(transfer)};
    const std::lock_guard lock(_mutex);
    _arrived.push_back(std::move(arrival));
    WakeLocked();
  }

  void Wake() {
    const std::lock_guard lock(_mutex);
    WakeLocked();
  }

 private:
  void WakeLocked() {
    if (_multi) _curl->multi_wakeup(_multi);
    _changed.notify_one();
  }

  void Run() {
    const LoadedCurl& loaded = TheCurl();
    if (!loaded.functions) {
      FailAll(loaded.error);
      return;
    }
    _curl = &*loaded.functions;
    {
      const std::lock_guard lock(_mutex);
      _multi = _curl->multi_init();
    }
    if (!_multi) {
      const std::string error = fmt::format("{0} cannot start transfers", kCurlFile);
      base::Log::Error("No HTTP transfers: {}", error);
      FailAll(error);
      return;
    }
    while (!_stopping) {
      StartArrived();
      int running = 0;
      _curl->multi_perform(_multi, &running);
      while (const CURLMsg* message = _curl->multi_info_read(_multi, &running)) {
        Finish(message->easy_handle, message->data.result);
      }
      for (auto next = _running.begin(); next != _running.end();) {
        const auto& [handle, exchange] = *next++;
        if (exchange->IsAbandoned()) Finish(handle, CURLE_OPERATION_TIMEDOUT);
      }
      _curl->multi_poll(_multi, nullptr, 0, kLongestPollMs, nullptr);
    }
    while (!_running.empty()) Finish(_running.begin()->first, CURLE_ABORTED_BY_CALLBACK);
    const std::lock_guard lock(_mutex);
    _curl->multi_cleanup(std::exchange(_multi, nullptr));
  }

  // Without the library every transfer fails at once, as when there is no network.
  void FailAll(const std::string& error) {
    std::unique_lock lock(_mutex);
    while (true) {
      _changed.wait(lock, [this] { return _stopping || !_arrived.empty(); });
      if (_stopping) return;
      const std::vector<Arrival> arrived = std::exchange(_arrived, {});
      lock.unlock();
      for (const Arrival& arrival : arrived) Fail(arrival.transfer, error);
      lock.lock();
    }
  }

  void StartArrived() {
    std::vector<Arrival> arrived;
    {
      const std::lock_guard lock(_mutex);
      arrived = std::exchange(_arrived, {});
    }
    for (Arrival& arrival : arrived) {
      auto exchange = std::make_unique<Exchange>(*_curl, std::move(arrival));
      CURL* handle = exchange->Handle();
      if (!handle) {
        exchange->Finish(CURLE_FAILED_INIT);
        continue;
      }
      _curl->multi_add_handle(_multi, handle);
      _running[handle] = std::move(exchange);
    }
  }

  void Finish(CURL* handle, CURLcode result) {
    _curl->multi_remove_handle(_multi, handle);
    _running.extract(handle).mapped()->Finish(result);
  }

  // Set once by the transfer thread, before it makes `_multi`.
  const Curl* _curl = nullptr;
  std::map<CURL*, std::unique_ptr<Exchange>> _running;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<Arrival> _arrived;
  // Guarded by `_mutex` where it is set and where other threads wake it.
  CURLM* _multi = nullptr;
  std::atomic<bool> _stopping = false;
  std::thread _thread{[this] { Run(); }};
};

}  // namespace

std::string StatusName(int status) {
  static constexpr std::pair<int, const char*> kNames[] = {
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {204, "NoContent"},
      {206, "PartialContent"},
      {301, "MovedPermanently"},
      {302, "Found"},
      {304, "NotModified"},
      {400, "BadRequest"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "NotFound"},
      {405, "MethodNotAllowed"},
      {408, "RequestTimeout"},
      {410, "Gone"},
      {429, "TooManyRequests"},
      {500, "InternalServerError"},
      {501, "NotImplemented"},
      {502, "BadGateway"},
      {503, "ServiceUnavailable"},
      {504, "GatewayTimeout"},
  };
  for (const auto& [code, name] : kNames) {
    if (code == status) return name;
  }
  return std::to_string(status);
}

std::string FileUrl(const base::Path& path) {
  std::string url = "file://";
  for (const unsigned char c : std::filesystem::absolute(path).string()) {
    const bool plain = std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_';
    url += plain ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
  }
  return url;
}

HttpCall::HttpCall(HttpRequest request, std::function<void(HttpResponse)> done)
    : _transfer(std::make_shared<Transfer>(std::move(request), std::move(done))) {
  if (const base::Duration timeout = _transfer->request.timeout; timeout.count() > 0) {
    _transfer->deadline = base::Timer::After(timeout, [weak = std::weak_ptr(_transfer)] {
      if (const auto transfer = weak.lock()) transfer->timedOut = true;
      base::Slot<TransferThread>().Wake();
    });
  }
  base::Slot<TransferThread>().Add(_transfer);
}

HttpCall& HttpCall::operator=(HttpCall&& other) noexcept {
  HttpCall replaced;
  replaced._transfer = std::exchange(_transfer, std::move(other._transfer));
  return *this;
}

void HttpCall::Cancel() {
  const auto transfer = std::exchange(_transfer, nullptr);
  if (!transfer) return;
  transfer->cancelled = true;
  if (auto* thread = base::FindSlot<TransferThread>()) thread->Wake();
}

base::Task<HttpResponse> Fetch(HttpRequest request) {
  const base::Completion<std::unique_ptr<HttpResponse>> answered;
  const HttpCall call(std::move(request), [answered](HttpResponse response) {
    answered.Set(std::make_unique<HttpResponse>(std::move(response)));
  });
  co_return std::move(*co_await answered);
}

}  // namespace net
