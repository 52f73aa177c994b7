/*
 * Checks how the config store settles on its values at start from built-in defaults, a cache file
 * and a remote fetch, and what it derives from them. StartUp builds the store on a simulated clock
 * and runs until it is initialized or the run gives up, so the tests compare exact durations. What
 * arrives before the time-out is merged whole, while what arrives later changes just the keys
 * listed as updatable. The last tests cover the backend settings and the conversion of stored
 * values to typed ones.
 */
#include "framework/config/config.h"

#include "base/json.h"
#include "framework/analytics/firebase_helper.h"
#include "sdk/deployment.h"
#include "sdk/remote_config/local_remote_config.h"
#include "tests/framework/framework_test.h"
#include "tests/support/net/scripted_http.h"

namespace {

using namespace std::chrono_literals;
using namespace Tavro::Framework;

constexpr const char* kProject = R"({"client_key": "s3cret", "project_name": "demo"})";

struct ConfigTest : support::FrameworkTest {
  // The defaults must be on disk before a store is built, so they are written here, while config
  // is still empty.
  ConfigTest() { WriteBuiltIn(Config::SA_FILENAME, R"({"a": "default", "b": "default"})"); }

  support::ScriptedRemoteConfig& Remote() { return services->remoteConfig; }
  base::Path Cache() const { return dataDir / "appconfig1.0.0.json"; }
  std::string Text(std::string_view key) const { return config->GetConfigValue(key, "none"); }
  static std::size_t AppStarts() { return support::Events("app_analytics", "app_started").size(); }

  // How long the store took to become initialized.
  base::Duration StartUp(int timeout = 4000) {
    const base::Duration start = clock.Now();
    config.emplace(timeout);
    config->AddOnInitializedCallback([this](Config&) { ++initializations; });
    Settle();
    RunUntil([this] { return config->Initialized(); });
    return clock.Now() - start;
  }

  // The count of initializations is not reset, so a second start within one test brings it to 2.
  void StartAfresh() {
    config.reset();
    Relaunch();
    base::RemoveFile(Cache());
    log.Clear();
  }

  std::optional<Config> config;
  int initializations = 0;
};

TEST_F(ConfigTest, AFetchInTimeIsMergedAndBecomesTheOnlyCache) {
  // The cache's name carries the app version, and a successful fetch must remove this file of
  // another version.
  base::WriteFile(dataDir / "appconfig0.9.json", "{}");
  Remote().values = {{"a", "remote"}, {"debug", "1"}};
  Remote().fetchTime = 1s;
  EXPECT_EQ(StartUp(), 1s);
  EXPECT_TRUE(config->Fetched() && config->DevMode());

  Advance(10s);
  EXPECT_EQ(initializations, 1);
  EXPECT_EQ(AppStarts(), 1);
  EXPECT_EQ(base::ReadText(Cache()), R"({"a":"remote","b":"default","debug":"1"})");
  EXPECT_THAT(base::ListFiles(dataDir.Path(), "appconfig"), testing::ElementsAre(Cache()));
  // A callback added after initialization runs at once, before the call returns.
  config->AddOnInitializedCallback([this](Config&) { ++initializations; });
  EXPECT_EQ(initializations, 2);
}

TEST_F(ConfigTest, ALateFetchChangesOnlyTheUpdatableKeys) {
  // The list is itself JSON inside a string. Of its keys, absent has no remote value and x-y is
  // left out although it has one. The key debug is accepted even though the defaults lack it, and
  // b keeps its default because it is not listed.
  Remote().values = {{"updatable_values", R"(["a", "debug", "x-y", "absent"])"},
                     {"a", "remote"},
                     {"b", "remote"},
                     {"x-y", "remote"},
                     {"debug", "true"}};
  Remote().fetchTime = 5s;
  EXPECT_EQ(StartUp(), 4s);
  EXPECT_EQ(Text("a"), "default");

  Advance(2s);
  EXPECT_EQ(base::ReadText(Cache()), R"({"a":"remote","b":"default","debug":"true"})");
  // The new debug flag reaches the cache but does not switch the running store to dev mode.
  EXPECT_FALSE(config->Fetched() || config->DevMode());
  EXPECT_EQ(initializations, 1);
  EXPECT_EQ(AppStarts(), 1);
}

TEST_F(ConfigTest, ALateFetchWithNothingUpdatableLeavesNoTrace) {
  Remote().values = {{"a", "remote"}};
  Remote().fetchTime = 5s;
  StartUp();
  Advance(2s);
  EXPECT_TRUE(FirebaseHelper::Fetched());
  EXPECT_EQ(Text("a"), "default");
  EXPECT_FALSE(base::FileExists(Cache()));
}

TEST_F(ConfigTest, AnUnavailableServiceEndsTheStartAtOnce) {
  using Status = std::optional<sdk::DependencyStatus>;
  // An empty status stands for a check that gave no answer, and it is logged as
  // UnavailableInvalid.
  for (const Status status : {Status(sdk::DependencyStatus::UnavailableDisabled), Status()}) {
    StartAfresh();
    Remote().dependencies = status;
    EXPECT_EQ(StartUp(), 0s);
    EXPECT_TRUE(FirebaseHelper::Initialized());
    EXPECT_EQ(Text("a"), "default");
    EXPECT_EQ(Remote().fetches, 0);
    EXPECT_EQ(AppStarts(), 0);
    EXPECT_TRUE(log.Has(status ? "UnavailableDisabled" : "UnavailableInvalid"));
  }
}

TEST_F(ConfigTest, ASlowCheckEndsTheStartAndStillFetches) {
  base::WriteFile(Cache(), R"({"updatable_values": "a"})");
  Remote().checkTime = 10s;
  Remote().values = {{"a", "remote"}};
  // The dependency check has its own limit of 3 seconds, which ends the start before the 4 seconds
  // of the store. The check still completes at 10 and the fetch follows. Its value for a is taken
  // because the cache lists that key, here as plain text instead of a JSON list.
  EXPECT_EQ(StartUp(), 3s);
  EXPECT_FALSE(FirebaseHelper::Available());

  Advance(8s);
  EXPECT_EQ(Remote().fetches, 1);
  EXPECT_EQ(Text("a"), "remote");
}

TEST_F(ConfigTest, WithNoTimeOutOnlyValuesEndTheStart) {
  Remote().fetchStatus = sdk::FetchStatus::Failure;
  Remote().values = {{"a", "remote"}};
  StartUp(0);
  // A failed fetch and an update error both leave the store waiting; the update that names a key
  // ends the start.
  Remote().Updated.Raise({.error = sdk::RemoteConfigError::UpdateStreamError});
  EXPECT_FALSE(config->Initialized());

  Remote().Updated.Raise({.updatedKeys = {"a"}});
  EXPECT_TRUE(config->Fetched());
  EXPECT_EQ(Text("a"), "remote");
}

TEST_F(ConfigTest, ABadOrMissingHostEndsInTheTimeOut) {
  support::ScriptedHttp server;
  server.On("/text", {.body = "not json"});
  server.On("/list", {.body = "[]"});
  server.On("/late", {.fault = support::ScriptedHttp::Fault::Silence});
  for (const std::string path : {"/text", "/list", "", "/late"}) {
    StartAfresh();
    // The silent path never delivers an answer, so the test must not wait for its transfer to
    // finish.
    waitsForTransfers = path != "/late";
    support::Install<sdk::RemoteConfig, sdk::LocalRemoteConfig>();
    sdk::Deployment::Current().remoteConfigUrl = path.empty() ? "" : server.Url(path);
    EXPECT_EQ(StartUp(), 4s) << path;
    EXPECT_FALSE(config->Fetched());
    EXPECT_EQ(Text("a"), "default");
  }
}

TEST_F(ConfigTest, TheDefaultsAreReadOnlyWhenTheCacheGivesNothing) {
  const struct {
    const char *cache, *a, *logged;
  } cases[] = {
      {R"({"b": 1})", "none", "LoadConfig - done"},
      {"{}", "default", "LoadConfig - done"},
      {"null", "default", "RC values"},
      {"", "default", "failed to load or file is empty"},
      {R"({"a": "cut)", "default", "failed to parse"},
      {"[1]", "default", "failed to parse"},
  };
  for (const auto& [cache, a, logged] : cases) {
    StartAfresh();
    base::WriteFile(Cache(), cache);
    StartUp();
    EXPECT_EQ(Text("a"), a) << cache;
    EXPECT_TRUE(log.Has(logged)) << cache;
  }
}

TEST_F(ConfigTest, BadDefaultsAndABadDebugFlagDoNotHoldUpTheStart) {
  WriteBuiltIn(Config::SA_FILENAME, "[]");
  // The word yes cannot be converted to a flag, and the start must survive that with dev mode off.
  Remote().values = {{"debug", "yes"}};
  StartUp();
  EXPECT_TRUE(log.Has("Failed to load config from StreamingAssets"));
  EXPECT_EQ(initializations, 1);
  EXPECT_FALSE(config->DevMode());

  StartAfresh();
  std::filesystem::remove_all(assets / "builtin");
  StartUp();
  EXPECT_EQ(initializations, 2);
}

TEST_F(ConfigTest, TheClientKeyNeverReachesTheLog) {
  // The key appears as JSON inside a string, in a nested object and in text that cannot be parsed,
  // since each takes a different way into the log. The late fetch adds the lines written for an
  // update.
  base::WriteFile(Cache(), base::ToJson(base::Map{{"quarn_project", kProject},
                                                  {"nested", base::ParseJson(kProject)},
                                                  {"broken", R"({"client_key": "s3cret)"},
                                                  {"updatable_values", "quarn_project"}}));
  Remote().values = {{"quarn_project", kProject}};
  Remote().fetchTime = 5s;
  StartUp();
  Advance(2s);
  EXPECT_TRUE(log.Has(R"(quarn_project, value = {"client_key":"***","project_name":"demo"})"));
  EXPECT_TRUE(log.Has("Updated: quarn_project"));
  EXPECT_FALSE(log.Has("s3cret"));
}

TEST_F(ConfigTest, AFailingCallbackOfTheServiceDoesNotStopTheNext) {
  int calls = 0;
  FirebaseHelper::Init([] { throw std::runtime_error("oops"); });
  FirebaseHelper::Init([&] { ++calls; });
  Settle();
  EXPECT_TRUE(log.Has("[ActionUtility] Exception in callback: oops"));

  // Even when the service is already up, the callback waits for the next turn of the loop instead
  // of running inside Init.
  FirebaseHelper::Init([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  Settle();
  EXPECT_EQ(calls, 2);
}

TEST_F(ConfigTest, TheBackendTemplateFollowsDevModeAndTheDeployment) {
  // Each socket host gives one URL, but the UDP list is built from the first host alone, with its
  // port replaced and the brackets of an IPv6 address kept. Missing tables and log hosts give an
  // empty list and an empty URL.
  const std::pair<bool, const char*> cases[] = {
      {false, R"({"server_urls":["wss://live:1/wss_16000/","wss://proxy/wss_16000/"],)"
              R"("server_udp_urls":["live:16666"],"tables_path":["https://static/demo/"],)"
              R"("log_reporter":{"url":"https://log/api/v1/log/batch"},"client_key":"s3cret"})"},
      {true, R"({"server_urls":["wss://[::1]:2/wss_11000/"],"server_udp_urls":["[::1]:10666"],)"
             R"("tables_path":[],"log_reporter":{"url":""},"client_key":"s3cret"})"},
  };
  for (const auto& [debug, expected] : cases) {
    StartAfresh();
    sdk::Deployment::Current() = sdk::Deployment::FromJson(R"({
      "live_backend": {"socket_hosts": ["wss://live:1", "wss://proxy"],
                       "tables_hosts": ["https://static"], "log_host": "https://log"},
      "development_backend": {"socket_hosts": ["wss://[::1]:2"]}})");
    Remote().values = {{"quarn_project", kProject}, {"debug", debug}};
    StartUp();
    EXPECT_EQ(base::ToJson(config->GetQuarnConfig()), expected);
    EXPECT_EQ(config->QuarnProjectName(), "demo");
  }
}

TEST_F(ConfigTest, RemoteBackendEntriesAreChecked) {
  const struct {
    // A null pointer in expected means that the call must throw, while the text null means that it
    // returns an empty value.
    const char *project, *service, *expected;
  } cases[] = {
      {kProject, R"({"client_key": "old", "tables_path": ["x/{0}/", "y"], "more": 1})",
       R"({"client_key":"s3cret","tables_path":["x/demo/","y"],"more":1})"},
      {"", "broken", "null"},
      {"null", "", "null"},
      {R"({"client_key": "k"})", "", "null"},
      {R"({"client_key": 1, "project_name": "p"})", "", nullptr},
      {"[]", "", nullptr},
      {kProject, "{}", nullptr},
      {kProject, R"({"tables_path": [1]})", nullptr},
  };
  for (const auto& [project, service, expected] : cases) {
    SCOPED_TRACE(std::string(project) + service);
    StartAfresh();
    Remote().values = {{"quarn_project", project}, {"quarn_service", service}};
    StartUp();
    if (expected) {
      EXPECT_EQ(base::ToJson(config->GetQuarnConfig()), expected);
    } else {
      EXPECT_THROW(config->GetQuarnConfig(), std::runtime_error);
    }
  }
}

template <class T>
T Read(base::Value stored, T defaultValue) {
  // T follows from the default, so the type of the second argument picks the conversion under
  // test.
  return DictionaryUtility::GetValue({{"key", std::move(stored)}}, "key", defaultValue);
}

TEST(DictionaryUtility, ConvertsOrGivesTheDefault) {
  // Text that holds a number is true when the number is not zero, and words are matched without
  // regard to case or outer spaces.
  for (const base::Value& yes : base::List{"1", "-1", "0.5", " TRUE ", true, 2}) {
    EXPECT_TRUE(Read(yes, false)) << base::ToJson(yes);
  }
  for (const base::Value& no : base::List{"0", " false ", false}) EXPECT_FALSE(Read(no, true));
  for (const base::Value& blank : base::List{"", nullptr, base::List()}) {
    EXPECT_TRUE(Read(blank, true));
  }
  EXPECT_THROW(Read("yes", false), base::FormatError);

  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text with a fraction, and
  // 3e9, which does not fit a 32-bit int, give the default.
  const std::pair<base::Value, int> numbers[] = {{"12", 12}, {"12.5", -1}, {2.5, 2},
                                                 {3.5, 4},   {3e9, -1},    {nullptr, -1}};
  for (const auto& [stored, expected] : numbers) EXPECT_EQ(Read(stored, -1), expected);

  EXPECT_EQ(Read<NullableText>(true, "default"), "True");
  EXPECT_EQ(Read<NullableText>(base::List(), "default"), "default");
  // For text a stored null is a value of its own and does not fall back on the default, unlike for
  // flags and numbers.
  EXPECT_EQ(Read<NullableText>(nullptr, "default"), std::nullopt);
}

}  // namespace
