// One player's account over each of the backend's transports, with the real client and the real
// hosts on loopback.

#include <random>

#include "engine/storage/settings.h"
#include "tests/local/client_fixture.h"
#include "tests/support/local/local_hosts.h"

namespace local {
namespace {

using Tavro::Quarn::QuarnConfig;
using Implementation = QuarnConfig::WebSocketImplementations;

struct Way {
  const char* name;
  // The entries of the backend configuration that it needs.
  std::vector<const char*> entries;
  Implementation webSocket = Implementation::CallbackWebSocket;
  // Over HTTP an answer is all that ever comes back.
  bool pushes = true;
  // Large messages each way.
  bool compressed = true;
};

const Way kWays[] = {
    {"Kcp", {"server_udp_address", "server_udp_port"}},
    {"KcpUncompressed",
     {"server_udp_address", "server_udp_port"},
     Implementation::CallbackWebSocket,
     true,
     false},
    {"CallbackWebSocket", {"server_urls"}},
    {"ClientWebSocket", {"server_urls"}, Implementation::ClientWebSocket},
    {"Http", {"server_http_address"}, Implementation::CallbackWebSocket, false},
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

constexpr const char* kTransportEntries[] = {"server_udp_address", "server_udp_port", "server_urls",
                                             "server_http_address"};

// Too random to shrink much when it is compressed, so that it is cut into chunks either way.
std::string LargeText(std::size_t size, std::uint32_t seed) {
  constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/";
  std::mt19937 random(seed);
  std::string text(size, ' ');
  for (char& c : text) c = kLetters[random() % kLetters.size()];
  return text;
}

class Transports : public ClientFixture, public testing::TestWithParam<Way> {
 protected:
  ~Transports() override { game.Quit(); }

  // A new run of the game that reaches the hosts only the way of the test.
  QuarnContext& Launch() {
    game.Restart();
    hosts.KeepUp();
    return LaunchContext({});
  }

  // Another context in the same run.
  QuarnContext& LaunchContext(const std::string& id) {
    base::Map backend = hosts.BackendConfig();
    for (const char* entry : kTransportEntries) {
      if (!std::ranges::count(GetParam().entries, std::string_view(entry))) backend.Remove(entry);
    }
    if (!GetParam().compressed) backend.Set("compression", base::Map{{"enabled", false}});
    QuarnContext& context = ClientFixture::Launch(backend, hosts.Addresses().certificateFile, id);
    context.Config()->WebSocketImplementation = GetParam().webSocket;
    return context;
  }

  support::LocalHosts hosts{game.clock};
};

TEST_P(Transports, KeepAnAccountAndItsLargeValuesAcrossRestartsOfBothSides) {
  QuarnContext& first = Launch();
  ASSERT_TRUE(LogIn(first));
  EXPECT_TRUE(first.Auth()->JustRegistered());
  const int user = first.Auth()->UserID();
  EXPECT_EQ(user, 1);

  const std::string sent = LargeText(200'000, 5);
  EXPECT_EQ(Ask(first, "attr.set", {{"key", "levelsData"}, {"val", sent}}).errorCode, "ok");
  EXPECT_EQ(hosts.Attribute(user, "levelsData"), sent);

  hosts.Stop();
  hosts.Start();
  QuarnContext& again = Launch();
  ASSERT_TRUE(LogIn(again));
  EXPECT_FALSE(again.Auth()->JustRegistered());
  EXPECT_EQ(again.Auth()->UserID(), user);

  const Answer all = Ask(again, "attr.getAll");
  ASSERT_EQ(all.errorCode, "ok");
  EXPECT_EQ(Listed(all, "levelsData"), sent);
  EXPECT_GE(base::TryConvert<int>(Listed(all, "regTS")).value_or(0), 1'749'988'800);
  // Never set, and still listed with its zero.
  EXPECT_EQ(Listed(all, "currentLevel"), base::Value(0));

  const std::string received = LargeText(200'000, 6);
  hosts.Accounts().SetAttribute(user, "facebookBlob", received);
  EXPECT_EQ(Ask(again, "attr.get", {{"key", "facebookBlob"}}).data["val"], received);
}

TEST_P(Transports, TellAnotherDeviceOfTheSameAccountWhatChanged) {
  QuarnContext& writer = Launch();
  ASSERT_TRUE(LogIn(writer));
  // The second device has been given the same account.
  for (const char* key : {"AuthUID", "AuthKey"}) {
    engine::Settings::SetString(std::string("com.tavro.quarn.other") + key,
                                engine::Settings::GetString(std::string("com.tavro.quarn.") + key));
  }
  QuarnContext& reader = LaunchContext("other");
  ASSERT_TRUE(LogIn(reader));
  EXPECT_EQ(reader.Auth()->UserID(), writer.Auth()->UserID());

  std::vector<std::string> pushed;
  reader.Communicator()->MessageReceived += [&](const std::string& type, const std::string&,
                                                const std::optional<QuarnObject>& data, int id) {
    if (type == "attr.changed" && id == 0) pushed.push_back(data->ToJSONString());
  };
  EXPECT_EQ(Ask(writer, "attr.set", {{"key", "currentLevel"}, {"val", 7}}).errorCode, "ok");
  if (GetParam().pushes) {
    ASSERT_TRUE(game.RunUntilPeer([&] { return !pushed.empty(); }));
    EXPECT_THAT(pushed, testing::ElementsAre(R"({"list":[{"key":"currentLevel","val":7}]})"));
  } else {
    EXPECT_EQ(Ask(reader, "attr.get", {{"key", "currentLevel"}}).data["val"], base::Value(7));
    EXPECT_THAT(pushed, testing::IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Each, Transports, testing::ValuesIn(kWays),
                         [](const auto& way) { return std::string(way.param.name); });

class Fallback : public ClientFixture, public testing::Test {
 protected:
  ~Fallback() override { game.Quit(); }

  support::LocalHosts hosts{game.clock};
};

TEST_F(Fallback, ArrivesOverWebSocketWithoutUdpAndOverHttpWithoutEither) {
  const struct {
    std::vector<Host> closed;
    // Closed once the client has arrived, and it goes on all the same.
    Host unused;
  } cases[] = {{{Host::Udp}, Host::Api}, {{Host::Udp, Host::WebSocket}, Host::Udp}};
  for (const auto& one : cases) {
    for (const Host host : one.closed) hosts.Close(host);
    game.Restart();
    hosts.KeepUp();
    QuarnContext& context = Launch(hosts.BackendConfig(), hosts.Addresses().certificateFile);
    ASSERT_TRUE(LogIn(context));
    if (one.unused != Host::Udp) hosts.Close(one.unused);
    EXPECT_EQ(Ask(context, "attr.set", {{"key", "currentLevel"}, {"val", 3}}).errorCode, "ok");
    if (one.unused != Host::Udp) hosts.Open(one.unused);
    for (const Host host : one.closed) hosts.Open(host);
  }
  EXPECT_EQ(hosts.Attribute(1, "currentLevel"), base::Value(3));
  // Both runs were the one account.
  EXPECT_FALSE(hosts.Accounts().Exists(2));
}

}  // namespace
}  // namespace local
