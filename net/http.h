// The HTTP client. Transfers run on one thread of their own and share connections; certificates
// and host names are always verified, and redirects are followed, though never from HTTPS to HTTP.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/task.h"

namespace net {

struct HttpRequest {
  std::string url;
  std::string method = "GET";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // For the whole transfer, on the run's clock. Zero is none.
  base::Duration timeout = std::chrono::seconds(100);
  std::size_t maxBodySize = 32 << 20;
  // Whether the url may be a FileUrl(). An address that came from outside never may.
  bool allowFiles = false;
};

enum class HttpOutcome {
  Success,
  // The host answered with a status outside 2xx.
  ProtocolError,
  // No answer, or a broken one: a bad address, no route, an untrusted host, a missing file.
  ConnectionError,
  TimedOut,
  TooLarge,
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::ConnectionError;
  // 0 when no host answered.
  int status = 0;
  base::Bytes body;
  // Empty on success.
  std::string error;

  bool Succeeded() const { return outcome == HttpOutcome::Success; }
  std::string Text() const { return std::string(base::AsText(body)); }
};

std::string FileUrl(const base::Path& path);

// Such as "NotFound" for 404; the number itself for an uncommon status.
std::string StatusName(int status);

// A transfer under way. Destroying or replacing it cancels the transfer.
class [[nodiscard]] HttpCall {
 public:
  HttpCall() = default;
  // Any thread. `done` is called once, on a worker, unless the call is cancelled or the app quits
  // first; cancelling does not wait for a `done` that has begun.
  HttpCall(HttpRequest request, std::function<void(HttpResponse)> done);
  HttpCall(HttpCall&&) noexcept = default;
  HttpCall& operator=(HttpCall&& other) noexcept;
  ~HttpCall() { Cancel(); }

  void Cancel();

  struct Transfer;

 private:
  std::shared_ptr<Transfer> _transfer;
};

// Never throws for a failed transfer. Stopping the task cancels it.
base::Task<HttpResponse> Fetch(HttpRequest request);

}  // namespace net
