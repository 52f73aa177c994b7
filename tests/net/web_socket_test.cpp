/*
 * Opens secure WebSocket connections to a local server and checks which certificates and host
 * names the client accepts. Open() turns the socket's callbacks into one text, and the test
 * compares these texts before and after the local certificate is trusted. Trust is added only
 * after a restart, so the first refusal is seen without it.
 */
#include "net/web_socket.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/text.h"
#include "net/trust.h"
#include "tests/support/local/local_hosts.h"
#include "tests/support/test_run.h"

namespace net {
namespace {

using namespace std::chrono_literals;

// How a connection to `url` ended its opening: opened, or the reason it gave.
std::string Open(support::TestRun& run, const std::string& url) {
  std::optional<std::string> outcome;
  WebSocket socket(url, {},
                   {.opened = [&] { outcome = "opened"; },
                    .message = [](base::Bytes) {},
                    .closed =
                        [&](WebSocket::Ending ending, const std::string& reason) {
                          // An end that follows a successful opening leaves "opened" in place, so
                          // the text speaks of the opening alone.
                          if (!outcome) {
                            outcome = ending == WebSocket::Ending::NeverOpened
                                          ? "refused: " + reason
                                          : "closed: " + reason;
                          }
                        }});
  EXPECT_TRUE(run.RunUntilPeer([&] { return outcome.has_value(); }, 30s, 60s)) << url;
  // A connection that reported neither in time gives "nothing", which meets none of the test's
  // expectations.
  return outcome.value_or("nothing");
}

TEST(WebSocket, RefusesAnUntrustedCertificateAndAnotherHostsName) {
  support::TestRun run({.workers = 2});
  support::LocalHosts hosts(run.clock);
  const std::string root = hosts.Addresses().webSocketRoot;
  ASSERT_TRUE(root.starts_with("wss://127.0.0.1:"));

  EXPECT_TRUE(Open(run, root + "/").starts_with("refused")) << "untrusted";

  run.Restart();
  TrustCertificate(hosts.Addresses().certificateFile);
  EXPECT_EQ(Open(run, root + "/"), "opened");
  EXPECT_EQ(Open(run, base::ReplaceAll(root, "127.0.0.1", "localhost") + "/"), "opened");
  // The same address under a name that the certificate does not give.
  EXPECT_TRUE(Open(run, base::ReplaceAll(root, "127.0.0.1", "127.1") + "/").starts_with("refused"));
}

}  // namespace
}  // namespace net
