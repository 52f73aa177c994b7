// Requests from the game's backend client to the local backend over KCP on loopback, on the real
// clock, with frames at the window's pace, as a player's device makes them.
#include <thread>

#include <fmt/core.h>

#include "backend/core/auth/auth_binding.h"
#include "backend/core/context/context.h"
#include "backend/core/engine/engine_auth_subsystem.h"
#include "backend/core/requests/request.h"
#include "bench/parts.h"
#include "engine/scene/engine.h"
#include "net/trust.h"
#include "tests/support/local/local_hosts.h"

namespace bench {
namespace {

using namespace std::chrono_literals;
using Tavro::QuarnObject;
using Tavro::Quarn::QuarnContext;

// In milliseconds, from the request to the run of its callback.
constexpr double kBudget = 250;
constexpr auto kFrameTime = 16'667us;
constexpr auto kLoginPatience = 10s;
// A new request goes out about this often, so that now and then two are under way.
constexpr auto kRequestGap = 80ms;

// The window's frame loop, without the window.
class RealTimeGame {
 public:
  // Members are built in the order they are declared, not in the order of this list, so the clock
  // and the data folder must stay declared above the runtime and the engine that use them.
  RealTimeGame()
      : _runtime(_clock, {.seed = 1}),
        _engine(_runtime, {.dataPath = _data.Path(),
                           .assetsPath = base::ProgramFolder().parent_path() / "assets"}) {}

  void Frame() {
    _engine.Frame();
    // Adding to the planned time, not to the present, keeps small delays from adding up. After a
    // frame planned for 100 ms that ends at 105 ms, the next is due at 116.667 ms; if it ends at
    // 130 ms, the plan restarts from there, with no burst of frames to catch up.
    _next = std::max(_next + kFrameTime, Clock::now());
    std::this_thread::sleep_until(_next);
  }

  const base::Clock& RunClock() const { return _clock; }

 private:
  const base::SystemClock _clock;
  const support::TempDir _data;
  base::Runtime _runtime;
  engine::Engine _engine;
  Clock::time_point _next = Clock::now();
};

}  // namespace

Status AskOverKcp(const PartOptions& options) {
  Report report;
  const int requests = options.quick ? 5 : 60;
  const base::SystemClock hostClock;
  support::LocalHosts hosts(hostClock);
  RealTimeGame game;
  net::TrustCertificate(hosts.Addresses().certificateFile);

  base::Map backend = hosts.BackendConfig();
  backend.Remove("server_urls");
  backend.Remove("server_http_address");
  QuarnContext& context = *QuarnContext::GetInstance();
  context.Config()->Initialize(backend);
  context.Auth()->UseDefaultBindings = false;
  context.Communicator()->Start();
  const Clock::time_point loginStart = Clock::now();
  // Frames go on while waiting, for the login as for the answers below.
  while (!(context.Communicator()->LoggedIn() && context.Auth()->UserID() != 0)) {
    if (Clock::now() - loginStart > kLoginPatience) {
      throw std::runtime_error("The client does not log in to the local backend over KCP");
    }
    game.Frame();
  }

  std::vector<double> waits;
  int sent = 0;
  int failed = 0;
  Clock::time_point nextRequest = Clock::now();
  // Ends once every request has been answered or has failed. The callbacks write to this
  // function's locals by reference, so it must not return while one is outstanding.
  while (static_cast<int>(waits.size()) + failed < requests) {
    if (sent < requests && Clock::now() >= nextRequest) {
      ++sent;
      // Spreads the gaps over 80 to 102 ms, the same in each run: the first three are 87, 94 and
      // 101 ms, the fourth 85 ms. The requests so fall at varying points of a frame.
      nextRequest = Clock::now() + kRequestGap + std::chrono::milliseconds(sent * 7 % 23);
      const Clock::time_point asked = Clock::now();
      context.CreateRequest("attr.getAll")
          ->Request(
              [&waits, &failed, asked](const std::string& code, const std::optional<QuarnObject>&) {
                if (code == "ok") {
                  waits.push_back(MillisecondsSince(asked));
                } else {
                  ++failed;
                }
              });
    }
    game.Frame();
  }

  const double p99 = Percentile(waits, 0.99);
  // A failed request leaves no time in `waits`, so a single failure misses the budget whatever the
  // percentile says.
  report.Figure("request to answer over KCP on loopback, 99th percentile", Fixed(p99, 1, "ms"),
                Fixed(kBudget, 0, "ms"), p99 <= kBudget && failed == 0);
  report.Detail(fmt::format("{0} requests, {1} failed; fastest {2}, median {3}, slowest {4}",
                            requests, failed,
                            Fixed(Worst(waits) == 0 ? 0 : Percentile(waits, 0), 0, "ms"),
                            Fixed(Percentile(waits, 0.5), 0, "ms"), Fixed(Worst(waits), 0, "ms")));
  return report.Result();
}

}  // namespace bench
