#include "sdk/remote_config/local_remote_config.h"

#include <memory>

#include "base/convert.h"
#include "base/json.h"
#include "base/log.h"
#include "base/runtime.h"
#include "net/http.h"
#include "sdk/deployment.h"

namespace sdk {
namespace {

constexpr std::chrono::seconds kTimeout{60};
// How often a host that keeps the game waiting is reported.
constexpr std::chrono::seconds kSlowAnswer{2};
constexpr std::size_t kMaxAnswerSize = 1 << 20;

base::Map ParseValues(const net::HttpResponse& response) {
  if (!response.Succeeded()) throw base::AbsentError(response.error);
  const base::Value answer = base::ParseJson(base::AsText(response.body));
  if (!answer.Is<base::Map>()) throw base::FormatError("The answer is not a JSON object");
  base::Map values;
  for (const auto& [key, value] : *answer.If<base::Map>()) values.Set(key, base::ToText(value));
  return values;
}

}  // namespace

base::Task<DependencyStatus> LocalRemoteConfig::CheckDependencies() {
  co_return DependencyStatus::Available;
}

base::Task<> LocalRemoteConfig::Fetch(base::Duration /*cacheExpiration*/) {
  _status = FetchStatus::Pending;
  // The start of the game waits for this answer, so a slow host is worth hearing of at once.
  auto waited = std::make_shared<std::chrono::seconds>(0);
  const base::Timer slow = base::Timer::Every(kSlowAnswer, [waited] {
    // Past its time-out the request is being ended on the transfer thread; that is no news.
    if (*waited >= kTimeout) return;
    *waited += kSlowAnswer;
    base::Log::Warning("[LocalRemoteConfig] No answer yet after {0} s", waited->count());
  });
  const net::HttpResponse response = co_await net::Fetch({
      .url = Deployment::Current().remoteConfigUrl,
      .timeout = kTimeout,
      .maxBodySize = kMaxAnswerSize,
  });
  try {
    _fetched = ParseValues(response);
    _status = FetchStatus::Success;
  } catch (const std::exception& error) {
    base::Log::Warning("[LocalRemoteConfig] Fetch failed: {0}", error.what());
    _status = FetchStatus::Failure;
  }
}

base::Task<bool> LocalRemoteConfig::Activate() {
  if (!_fetched) co_return false;
  _active = *std::exchange(_fetched, std::nullopt);
  co_return true;
}

}  // namespace sdk
