#include "backend/api/tables/stoppable_waits.h"

#include "base/text.h"
#include "base/waits.h"

namespace Tavro::Quarn::Tables {

base::Task<bool> Delay(base::Duration delay, std::stop_token token) {
  const base::Completion<> ended;
  const std::stop_callback onStop(token, [ended] { ended.Set(); });
  const base::Timer timer = base::Timer::After(delay, [ended] { ended.Set(); });
  co_await ended;
  co_return !token.stop_requested();
}

base::Task<std::optional<net::HttpResponse>> Get(std::string url, base::Duration timeout,
                                                 std::stop_token token) {
  if (token.stop_requested()) co_return std::nullopt;
  // Otherwise the HTTP client would take the file's name for a host's.
  if (!base::Contains(url, "://")) throw base::FormatError("Not a valid URL: " + url);

  const base::Completion<net::HttpResponse> ended;
  const std::stop_callback onStop(token, [ended] { ended.Set(); });
  const net::HttpCall call({.url = std::move(url), .timeout = timeout},
                           [ended](net::HttpResponse response) { ended.Set(std::move(response)); });
  net::HttpResponse response = co_await ended;
  if (token.stop_requested()) co_return std::nullopt;
  co_return response;
}

}  // namespace Tavro::Quarn::Tables
