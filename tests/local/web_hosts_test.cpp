// The web hosts as a game reaches them: content, remote configuration, log uploads and terms.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/local_deployment.h"
#include "base/json.h"
#include "net/http.h"
#include "net/trust.h"
#include "tests/support/local/local_hosts.h"

namespace local {
namespace {

using testing::HasSubstr;

// Whether a stream socket of this process could be bound to the loopback port.
bool CanListenOn(int port) {
  // Only bind is tried, without address reuse, so the answer is false while some socket still
  // holds the port, even one that takes no connections.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The result is kept before the socket is closed. Closing gives the port back, so the probe
  // itself never occupies it.
  const bool bound =
      ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return bound;
}

// Each test gets fresh hosts over a small content folder and reaches them through the real HTTP
// client.
class WebHosts : public testing::Test {
 protected:
  // The hosts are already built when this body runs, so the files are written into a folder that
  // they serve already. The certificate has to be trusted before the first request over https,
  // which would otherwise end without an answer.
  WebHosts() {
    base::WriteFile(content / "trux/5-9b/images.json", R"({"count":4})");
    base::WriteFile(content / "wuj/version.json", R"({"version":3})");
    net::TrustCertificate(hosts.Addresses().certificateFile);
  }

  // Turns the callback of a call into a returned response by running the game until the answer is
  // there.
  net::HttpResponse Fetch(net::HttpRequest request) {
    // The callback holds a share of this slot, so the slot lasts as long as the callback does,
    // even if the wait below gives up first.
    const auto response = std::make_shared<std::optional<net::HttpResponse>>();
    const net::HttpCall call(std::move(request),
                             [response](net::HttpResponse answer) { *response = answer; });
    EXPECT_TRUE(run.RunUntilPeer([&] { return response->has_value(); }));
    // Without an answer the expectation above has already failed, and an empty response lets the
    // test go on to its other checks.
    return response->value_or(net::HttpResponse());
  }
  net::HttpResponse Get(const std::string& url) { return Fetch({.url = url}); }

  support::TestRun run;
  const support::TempDir content;
  // Declared last because it is built from the clock and the content folder. It is also destroyed
  // first, while both still exist.
  support::LocalHosts hosts{run.clock, content.Path()};
};

TEST_F(WebHosts, ServeTheContentUnderBothRoots) {
  for (const std::string& root :
       {hosts.Addresses().primaryContentRoot, hosts.Addresses().fallbackContentRoot}) {
    EXPECT_EQ(Get(root + "/trux/5-9b/images.json").Text(), R"({"count":4})");
    EXPECT_EQ(Get(root + "/wuj/version.json").Text(), R"({"version":3})");
    // The folder exists but this picture was never written, so the host itself has to answer that
    // it is missing.
    EXPECT_EQ(Get(root + "/trux/5-9b/1_0.jpg").status, 404);
  }
}

TEST_F(WebHosts, AnswerTheRemoteConfigurationAsItWasLastEdited) {
  hosts.SetRemoteConfig({{"is_live", "false"}});
  EXPECT_EQ(base::ParseJson(Get(hosts.Addresses().remoteConfigUrl).Text()),
            base::Value(base::Map{{"is_live", "false"}}));
  // The second edit changes a key and adds one, so an answer kept from the first request would
  // show. Comparing parsed values leaves spacing and the order of keys out of it.
  hosts.SetRemoteConfig({{"is_live", "true"}, {"picture_zoom", "false"}});
  EXPECT_EQ(base::ParseJson(Get(hosts.Addresses().remoteConfigUrl).Text()),
            base::Value(base::Map{{"is_live", "true"}, {"picture_zoom", "false"}}));
}

TEST_F(WebHosts, TakeLogBatchesWithTheClientKeyOnly) {
  const std::string url = hosts.Addresses().apiRoot + "/api/v1/log/batch";
  const auto post = [&](std::string authorization) {
    return Fetch({.url = url,
                  .method = "POST",
                  .headers = {{"Authorization", std::move(authorization)},
                              {"Content-Type", "application/json"}},
                  .body = R"({"userID":1, "list":[]})"})
        .status;
  };
  EXPECT_EQ(post("Bearer guess"), 401);
  EXPECT_EQ(post("Bearer lookalike-local"), 200);
  // The whole file is compared, so the refused batch must have left nothing in it. The accepted
  // one is stored as a line of its own and written anew: the space after the comma in the posted
  // body is gone.
  EXPECT_EQ(base::ReadText(hosts.folder / "client_logs.jsonl"), R"({"userID":1,"list":[]})"
                                                                "\n");
}

TEST_F(WebHosts, ShowTheTermsToABrowserWithNoCertificate) {
  // The fixture has trusted the certificate, so a successful request alone would prove nothing
  // here. The plain http address is what shows that a browser needs none.
  EXPECT_THAT(hosts.Addresses().termsUrl, testing::StartsWith("http://127.0.0.1:"));
  const net::HttpResponse terms = Get(hosts.Addresses().termsUrl);
  EXPECT_EQ(terms.status, 200);
  EXPECT_THAT(terms.Text(), HasSubstr("<h1>Terms and privacy</h1>"));
}

// Each game of the machine runs hosts of its own, which name no port to be kept for later.
TEST(TwoGames, RunTheirHostsSideBySide) {
  const support::TempDir first;
  const support::TempDir second;
  const base::SystemClock clock;
  // Both sets of hosts stay up until the end of the test, so they cannot have been given the same
  // port one after the other.
  const Hosts one(app::LocalHostsIn(first.Path()), clock);
  const Hosts other(app::LocalHostsIn(second.Path()), clock);
  EXPECT_NE(one.Addresses().udpPort, other.Addresses().udpPort);
  EXPECT_NE(one.Addresses().webSocketRoot, other.Addresses().webSocketRoot);
  EXPECT_NE(one.Addresses().remoteConfigUrl, other.Addresses().remoteConfigUrl);

  const std::string defaults = base::ReadText(base::ProgramFolder().parent_path() /
                                              "assets/builtin/remote_config_defaults.json")
                                   .value();
  // Each folder started empty, so the hosts themselves must have put the built-in defaults there,
  // unchanged.
  for (const base::Path& folder : {first.Path(), second.Path()}) {
    EXPECT_EQ(base::ReadText(folder / "remote_config.json"), defaults);
  }
  // As both files equal the defaults, finding no UDP port in that text shows that neither file
  // names one.
  for (const Hosts* hosts : {&one, &other}) {
    EXPECT_THAT(defaults, testing::Not(HasSubstr(std::to_string(hosts->Addresses().udpPort))));
  }
}

// A test that takes a host down and up again relies on its port: while the host is closed, a
// connection is refused and no other program is handed that port.
TEST_F(WebHosts, AClosedHostRefusesAndKeepsItsPort) {
  const std::string url = hosts.Addresses().primaryContentRoot + "/wuj/version.json";
  const std::string& root = hosts.Addresses().primaryContentRoot;
  const int port = std::stoi(root.substr(root.rfind(':') + 1));
  hosts.Close(Host::PrimaryContent);
  const net::HttpResponse refused = Get(url);
  EXPECT_FALSE(refused.Succeeded());
  // The refusal alone could also mean that the port was given up. That it cannot be bound shows
  // that it is still held.
  EXPECT_FALSE(CanListenOn(port));
  // The same address is asked again, so the host has to come back on its old port.
  hosts.Open(Host::PrimaryContent);
  EXPECT_EQ(Get(url).Text(), R"({"version":3})");
}

}  // namespace
}  // namespace local
