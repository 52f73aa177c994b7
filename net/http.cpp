#include "net/http.h"

#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <curl/curl.h>
#include <fmt/core.h>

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

// One transfer as the transfer thread sees it.
class Exchange {
 public:
  explicit Exchange(std::shared_ptr<Transfer> transfer) : _transfer(std::move(transfer)) {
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
    curl_easy_getinfo(Handle(), CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response{.status = static_cast<int>(status)};
    if (_tooLarge) {
      response.outcome = HttpOutcome::TooLarge;
      response.error = "The answer is too large";
    } else if (result != CURLE_OK) {
      if (result == CURLE_OPERATION_TIMEDOUT) response.outcome = HttpOutcome::TimedOut;
      response.error = curl_easy_strerror(result);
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
    curl_easy_setopt(Handle(), option, value);
  }

  // A line break in a value would begin a header of its own.
  void AddHeader(std::string line) {
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    _headers.reset(curl_slist_append(_headers.release(), line.c_str()));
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

  base::Activity _activity;
  std::shared_ptr<Transfer> _transfer;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> _headers{nullptr, curl_slist_free_all};
  std::unique_ptr<CURL, void (*)(CURL*)> _handle{curl_easy_init(), curl_easy_cleanup};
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
    auto exchange = std::make_unique<Exchange>(std::move(transfer));
    const std::lock_guard lock(_mutex);
    _arrived.push_back(std::move(exchange));
    Wake();
  }

  void Wake() { curl_multi_wakeup(_multi.get()); }

 private:
  void Run() {
    while (!_stopping) {
      StartArrived();
      int running = 0;
      curl_multi_perform(_multi.get(), &running);
      while (const CURLMsg* message = curl_multi_info_read(_multi.get(), &running)) {
        Finish(message->easy_handle, message->data.result);
      }
      for (auto next = _running.begin(); next != _running.end();) {
        const auto& [handle, exchange] = *next++;
        if (exchange->IsAbandoned()) Finish(handle, CURLE_OPERATION_TIMEDOUT);
      }
      curl_multi_poll(_multi.get(), nullptr, 0, kLongestPollMs, nullptr);
    }
    while (!_running.empty()) Finish(_running.begin()->first, CURLE_ABORTED_BY_CALLBACK);
  }

  void StartArrived() {
    const std::lock_guard lock(_mutex);
    for (auto& exchange : std::exchange(_arrived, {})) {
      CURL* handle = exchange->Handle();
      curl_multi_add_handle(_multi.get(), handle);
      _running[handle] = std::move(exchange);
    }
  }

  void Finish(CURL* handle, CURLcode result) {
    curl_multi_remove_handle(_multi.get(), handle);
    _running.extract(handle).mapped()->Finish(result);
  }

  static CURLM* NewMulti() {
    [[maybe_unused]] static const CURLcode kInitialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    return curl_multi_init();
  }

  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> _multi{NewMulti(), curl_multi_cleanup};
  std::map<CURL*, std::unique_ptr<Exchange>> _running;
  std::mutex _mutex;
  std::vector<std::unique_ptr<Exchange>> _arrived;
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
