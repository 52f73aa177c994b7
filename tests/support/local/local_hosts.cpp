/*
 * Runs the local hosts on the test's clock and hands out their addresses, as a deployment or as a
 * backend configuration. The addresses are kept apart from the hosts, so they can be read while
 * these are stopped.
 */
#include "tests/support/local/local_hosts.h"

#include <ctime>

#include "app/local_deployment.h"
#include "base/convert.h"
#include "base/json.h"

namespace support {

LocalHosts::LocalHosts(const base::Clock& clock, base::Path content)
    : _clock(clock), _options{.folder = folder.Path(), .content = std::move(content)} {
  Start();
}

void LocalHosts::Start() {
  // Does nothing while the hosts are running.
  if (!_hosts) _addresses = _hosts.emplace(_options, _clock).Addresses();
}

sdk::Deployment LocalHosts::Deployment() const { return app::DeploymentOf(_addresses); }

base::Map LocalHosts::BackendConfig() const {
  return {{"client_key", _options.clientKey},
          {"server_udp_address", _addresses.udpAddress},
          {"server_udp_port", _addresses.udpPort},
          {"server_urls", base::List{_addresses.webSocketRoot}},
          {"server_http_address", _addresses.apiRoot},
          {"tables_path", base::List{_addresses.tablesRoot + "/lookalike/"}},
          {"log_reporter", base::Map{{"url", _addresses.apiRoot + "/api/v1/log/batch"}}}};
}

namespace {

double ThreadMilliseconds() {
  // Counts processor time of this thread alone, so time spent asleep in a wait is left out.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

void LocalHosts::KeepUp() {
  _keepUp = base::Timer::Every(TestRun::kFrame, [this] {
    // The timer outlives Stop(), and idles until Start() makes the hosts again.
    if (!_hosts) return;
    const double start = ThreadMilliseconds();
    _hosts->CatchUp();
    _keepingUp += ThreadMilliseconds() - start;
  });
}

void LocalHosts::SetRemoteConfig(const base::Map& values) {
  base::WriteFile(folder / "remote_config.json", base::ToJson(values));
}

base::Value LocalHosts::Attribute(local::UserId user, std::string_view key) const {
  base::Value value = Accounts().Attributes(user)[key];
  // Stored unsigned numbers come back as int, so a test can compare them with plain literals:
  // 70000 does, while 4000000000 does not fit and stays as it was.
  const bool unsignedForm = value.Is<std::uint16_t>() || value.Is<std::uint32_t>();
  const std::optional<int> number = unsignedForm ? base::TryConvert<int>(value) : std::nullopt;
  return number ? base::Value(*number) : value;
}

}  // namespace support
