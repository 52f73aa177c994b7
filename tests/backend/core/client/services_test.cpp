/*
 * Runs the services locator, the configuration and the analytics trackers inside a
 * support::TestEngine, which each test has before it touches a service. The locator and the
 * settings are reached through static calls, so tests share them by name and not by object. A
 * restart clears the locator, while stored settings live on, and the restart tests depend on both.
 * The Config fixture funnels its JSON through Read, which sets up the services when needed and
 * hands back the new configuration.
 */
#include <atomic>
#include <stdexcept>

#include "backend/core/engine/engine_services.h"
#include "tests/backend/core/client/context_fixture.h"

namespace Tavro::Quarn {
namespace {

using Address = QuarnConfig::UdpAddress;

void InitializeServices() {
  QuarnServices::Initialize(std::make_shared<Engine::EngineQuarnServicesFactory>());
}

TEST(Services, TheFirstLocatorStaysForTheRun) {
  support::TestEngine app;
  EXPECT_THROW(QuarnServices::LogService(), base::AbsentError);
  InitializeServices();
  const auto analytics = QuarnServices::Analytics();
  InitializeServices();
  EXPECT_EQ(QuarnServices::Analytics(), analytics);
  EXPECT_TRUE(app.log.Has("[QuarnServices] Locator is already initialized.", base::LogKind::Error));
  // A restart drops the locator, so services must be initialized again afterwards.
  app.Restart();
  EXPECT_FALSE(QuarnServices::IsInitialized());
}

TEST(Services, AWorkerWaitsForTheMainThreadAndHearsOfNoFailure) {
  support::TestEngine app({.workers = 1});
  std::atomic<bool> ranOnMainFirst = false;
  // The lambda holds references to locals of the worker's frame, which works because
  // RunInMainThread returns after the main thread has run it. If the exception came back to the
  // worker, the assignment to ranOnMainFirst would be skipped and the test would fail.
  base::PostToWorker([&] {
    bool onMain = false;
    MainThreadRunner().RunInMainThread([&] {
      onMain = base::IsMainThread();
      throw std::runtime_error("dropped");
    });
    ranOnMainFirst = onMain;
  });
  app.Settle();
  EXPECT_TRUE(ranOnMainFirst);
  EXPECT_FALSE(app.log.Has("dropped"));
}

class Config : public testing::Test {
 protected:
  static QuarnConfig& Read(std::string_view json) {
    // A second initialization would log an error, and tests call Read several times or after a
    // restart.
    if (!QuarnServices::IsInitialized()) InitializeServices();
    auto& config = base::Provide<QuarnConfig>(std::make_shared<QuarnConfig>("main"));
    config.InitializeFromJSON(json);
    return config;
  }

  support::TestEngine app;
};

TEST_F(Config, AnEmptyMapOffersNoTransport) {
  QuarnConfig& config = Read("{}");
  EXPECT_FALSE(config.CheckUdpAvailable() || config.CheckWebSocketAvailable() ||
               config.CheckHttpAvailable());
  EXPECT_FALSE(config.GetWebSocketUrl());
  EXPECT_FALSE(config.NextUdpUrl());
  EXPECT_TRUE(config.CompressionEnabled());
  EXPECT_EQ(config.MinMessageBytesToCompress(), 13312);
}

TEST_F(Config, ReadsAddressListsAndFallsBackToTheSingleOnes) {
  // Texts are trimmed, and blank or null entries are dropped. The port follows the last colon once
  // scheme and query are gone, so "::1:10666" gives host "::1". Entries without a port from 1 to
  // 65535 are skipped, and a filled list wins over the single address.
  QuarnConfig& lists = Read(R"({"client_key":" k ","server_urls":[" ws://a ","  ",null],
      "service_websocket":"ws://no","server_udp_address":"no","server_udp_port":1,
      "server_udp_urls":["udp://h:16666?x=1:2"," ::1:10666 ","bare","h:0","h:1/p","h:65536"]})");
  EXPECT_EQ(lists.ClientKey(), "k");
  EXPECT_THAT(lists.ServerWebSocketUrls(), ElementsAre("ws://a"));
  EXPECT_THAT(lists.ServerUdpUrls(), ElementsAre(Address{"h", 16666}, Address{"::1", 10666}));

  QuarnConfig& single = Read(R"({"server_urls":[],"service_websocket":"ws://b",
      "server_udp_address":" h ","server_udp_port":"77"})");
  EXPECT_THAT(single.ServerWebSocketUrls(), ElementsAre("ws://b"));
  EXPECT_THAT(single.ServerUdpUrls(), ElementsAre(Address{"h", 77}));

  // A null is passed over in server_urls but refused in tables_path; a number is refused in
  // server_urls.
  EXPECT_THROW(Read(R"({"server_urls":[1]})"), base::ConversionError);
  EXPECT_THROW(Read(R"({"tables_path":[null]})"), base::ConversionError);
}

TEST_F(Config, ReadsTheWebAddressCompressionAndTables) {
  QuarnConfig& config = Read(R"({"server_http_address":"ftp://h","server_http_heartbeat_seconds":9,
      "compression":{"enabled":true},"log_reporter":{"url":" u "},"tables_path":[" a","b/"]})");
  EXPECT_FALSE(config.CheckHttpAvailable());
  EXPECT_EQ(config.HttpHeartbeatInterval(), 9s);
  // A compression object without a threshold means 0, whereas no object at all means 13312.
  EXPECT_EQ(config.MinMessageBytesToCompress(), 0);
  EXPECT_EQ(config.LogReporterUrl(), "u");
  // Each call with true moves on to the next path and wraps around after the last.
  for (const char* path : {"a/", "b/", "a/"}) EXPECT_EQ(TablesConfig::GetTablesPath(true), path);

  EXPECT_EQ(Read(R"({"server_http_heartbeat_seconds":9})").HttpHeartbeatInterval(), 0s);
}

TEST_F(Config, TheAddressInUseCarriesOverToTheNextStart) {
  constexpr char kMap[] = R"({"server_urls":["a","b","c"],"server_udp_urls":["a:1","b:2"]})";
  // Index 7 is outside the three addresses, so the first one is used.
  Settings::SetInt("com.tavro.quarn.mainWebSocketUrlIndex", 7);
  QuarnConfig& first = Read(kMap);
  EXPECT_EQ(first.GetWebSocketUrl(), "a");
  first.NextWebSocketUrl();
  EXPECT_TRUE(first.NextUdpUrl());

  app.Restart();
  QuarnConfig& second = Read(kMap);
  EXPECT_EQ(second.GetWebSocketUrl(), "b");
  EXPECT_EQ(second.GetUdpAddress(), (Address{"b", 2}));
  EXPECT_FALSE(second.NextUdpUrl());
  // NextUdpUrl returned false as it wrapped from 1 to 0. The default of -5 proves that the 0 was
  // really stored.
  EXPECT_EQ(Settings::GetInt("com.tavro.quarn.mainUdpUrlIndex", -5), 0);
}

TEST_F(Config, DescribesTheAppAndTheDevice) {
  app.Quit();
  base::WriteFile(app.dataDir / "device_id.txt", "00000000000000000000000000000007");
  app.host.identifier = "app";
  app.host.version = "2.1";
  app.host.platform = "Linux";
  app.Start();
  QuarnConfig& config = Read("{}");
  EXPECT_EQ(config.AppInfo(), R"({"identifier":"app","version":"2.1","platform":"Linux",)"
                              R"("packageVersion":"6.0.4","packageVersionName":"6.0.4"})");
  // The digest's Base64 text begins with "lTk7x+gnE/e/YZRX".
  EXPECT_EQ(config.DebugId(), "lTk7x0gnE0e0YZRX");
}

TEST(Analytics, IdsWaitForTheGameAndEventsDoNot) {
  support::TestEngine app;
  InitializeServices();
  const auto usual = QuarnServices::Analytics()->GetTracker("");
  const auto other = QuarnServices::Analytics()->GetTracker("other");
  RecordingTracker game;
  game.initialized = false;
  QuarnServices::Analytics()->SetTracker(game);
  for (const auto& tracker : {usual, other}) {
    tracker->SetUserId("5");
    tracker->SetDebugId("d");
    tracker->TrackEvent("early");
  }
  // Neither the ids nor the early event arrive yet. The ids are kept and turn up below, while the
  // early event is lost.
  EXPECT_THAT(game.ids, IsEmpty());

  game.initialized = true;
  other->SetPingTime(12500us);
  for (const auto& tracker : {usual, other}) {
    tracker->TrackEvent("late");
    tracker->TrackError("oops", nullptr);
  }
  // Both trackers set user 5, but it is reported once; the debug id is reported per tracker, with
  // the context's name in front.
  EXPECT_THAT(game.ids, ElementsAre("user=5", "debugID=d", "other debugID=d"));
  EXPECT_THAT(game.events,
              ElementsAre(QuarnObject{{"event_type", "late"}, {"quarn_package_version", "6.0.4"}},
                          QuarnObject{{"event_type", "late"},
                                      {"quarn_package_version", "6.0.4"},
                                      {"qaurn_context", "other"},
                                      {"ping_time", 12.5}}));
  EXPECT_THAT(game.errors, ElementsAre("oops null", R"(oops {"qaurn_context":"other"})"));
}

}  // namespace
}  // namespace Tavro::Quarn
