/*
 * Exercises the local services that take the place of outside SDKs, such as metrics, ads, login
 * and remote configuration, inside a test engine. Calls go through the services' interfaces, and
 * the tests then read the journal, the log or what the callbacks noted to see what came of them.
 * The ad and tuner tests advance the clock by hand, so their durations are exact.
 */
#include <gmock/gmock.h>

#include "base/files.h"
#include "base/json.h"
#include "base/text.h"
#include "net/http.h"
#include "sdk/ads/local_ads.h"
#include "sdk/analytics/analytics.h"
#include "sdk/attribution/attribution.h"
#include "sdk/deployment.h"
#include "sdk/journal.h"
#include "sdk/notifications/notifications.h"
#include "sdk/remote_config/local_remote_config.h"
#include "sdk/social/social.h"
#include "sdk/tuner/tuner.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/net/scripted_http.h"
#include "tests/support/sdk/test_services.h"

namespace {

using namespace std::chrono_literals;
using base::Provided;
using testing::ElementsAre;

// Bases are built from left to right, so the engine has begun its run before TestServices is
// constructed, and it is destroyed after it.
struct StandIns : testing::Test, support::TestEngine, support::TestServices {};

TEST_F(StandIns, EachCallIsOneJsonLine) {
  Provided<sdk::Metrics>().ReportEvent("Level start", {{"level", 3}, {"note", "a\nb"}});
  Provided<sdk::Metrics>().SendEventsBuffer();
  EXPECT_EQ(support::JournalText(),
            R"({"service":"metrics","call":"ReportEvent","values":{"name":"Level start",)"
            R"("properties":{"level":3,"note":"a\nb"}}})"
            "\n"
            R"({"service":"metrics","call":"SendEventsBuffer","values":{}})"
            "\n");
}

// The lines are written on the journal's own thread, from copies taken at each call.
TEST_F(StandIns, QuittingWritesEveryLineInOrderAsItWasAtItsCall) {
  // A map put into another shares its contents with it: setting "n" through `nested` changes what
  // `properties` holds. Line i must still say i, which needs a deep copy at each call.
  base::Map nested{{"n", 0}};
  const base::Map properties{{"nested", nested}};
  constexpr int kLines = 300;
  for (int i = 0; i < kLines; ++i) {
    nested.Set("n", i);
    Provided<sdk::Metrics>().ReportEvent("e", properties);
  }
  // Lines that still wait to be written would show this -1 if they shared the map.
  nested.Set("n", -1);
  // Quitting has to wait for the journal's thread, as the file is read straight afterwards.
  Quit();

  std::vector<std::string> lines =
      base::Split(base::ReadText(dataDir / sdk::Journal::kFileName).value_or(""), '\n');
  // The text ends in a line break, so splitting it can leave an empty piece.
  std::erase(lines, "");
  // This stops the test on a wrong count, because the loop below indexes up to kLines.
  ASSERT_EQ(std::ssize(lines), kLines);
  for (int i = 0; i < kLines; ++i) {
    ASSERT_EQ(lines[i], R"({"service":"metrics","call":"ReportEvent","values":{"name":"e",)"
                        R"("properties":{"nested":{"n":)" +
                            std::to_string(i) + "}}}}");
  }
}

TEST_F(StandIns, KeysStayOutOfTheJournal) {
  Provided<sdk::ProductAnalytics>().Init("secret", "7");
  Provided<sdk::Attribution>().Start({.appToken = "secret"});
  Provided<sdk::Push>().Initialize("secret");
  // The call itself must be recorded, or the absence of the key would prove nothing.
  EXPECT_THAT(support::CallNames("push"), ElementsAre("Initialize"));
  EXPECT_THAT(support::JournalText(), Not(testing::HasSubstr("secret")));
}

TEST_F(StandIns, AJournalThatCannotBeOpenedIsReportedOnce) {
  // A folder under the journal's name makes opening the file fail.
  std::filesystem::create_directory(dataDir / sdk::Journal::kFileName);
  Provided<sdk::Metrics>().SendEventsBuffer();
  Provided<sdk::Metrics>().SendEventsBuffer();
  EXPECT_EQ(log.Count("Calls are not recorded"), 1);
}

TEST_F(StandIns, RemoteValuesAreTextsAndSurviveABadAnswer) {
  support::ScriptedHttp host;
  sdk::Deployment::Current().remoteConfigUrl = host.Url("/config");
  sdk::LocalRemoteConfig config;
  host.On("/config", {.body = R"({"a": "x", "b": 2, "c": {"d": true}})"});
  Await(config.Fetch({}));
  EXPECT_EQ(config.LastFetchStatus(), sdk::FetchStatus::Success);
  // Fetching only puts the values aside; they take effect with Activate().
  EXPECT_TRUE(config.AllValues().Empty());
  EXPECT_TRUE(Await(config.Activate()));

  // These fail in different ways: an error status, a text that is not JSON, JSON that is not an
  // object, and a connection cut off. Activate() then has nothing new to apply and gives false.
  for (const support::ScriptedHttp::Answer& bad : std::vector<support::ScriptedHttp::Answer>{
           {.status = 500, .body = "{}"},
           {.body = "<html>"},
           {.body = "[1]"},
           {.body = "null"},
           {.body = "{}", .fault = support::ScriptedHttp::Fault::Hangup}}) {
    host.On("/config", bad);
    Await(config.Fetch({}));
    EXPECT_EQ(config.LastFetchStatus(), sdk::FetchStatus::Failure) << bad.body;
    EXPECT_FALSE(Await(config.Activate()));
  }
  // The number 2 has become "2" and the object its own JSON text, and both outlast the five failed
  // fetches.
  EXPECT_EQ(base::ToJson(config.AllValues()), R"({"a":"x","b":"2","c":"{\"d\":true}"})");
}

TEST_F(StandIns, ASilentHostIsReportedWhileItKeepsTheGameWaiting) {
  support::ScriptedHttp host;
  host.On("/config", {.fault = support::ScriptedHttp::Fault::Silence});
  sdk::Deployment::Current().remoteConfigUrl = host.Url("/config");
  // The clock then runs on without waiting for the transfer thread, which must already be up:
  // the first transfer of a process opens the HTTP library.
  Await(net::Fetch({.url = host.Url("/ready")}));
  waitsForTransfers = false;
  sdk::LocalRemoteConfig config;
  Await(config.Fetch({}));
  EXPECT_EQ(config.LastFetchStatus(), sdk::FetchStatus::Failure);
  EXPECT_TRUE(log.Has("No answer yet after 2 s", base::LogKind::Warning));
  // A report at 58 s and none at 62 s show that the fetch gives up in between.
  EXPECT_TRUE(log.Has("No answer yet after 58 s"));
  EXPECT_FALSE(log.Has("No answer yet after 62 s"));
}

TEST_F(StandIns, ARewardedAdPaysOnlyWhenWatchedToItsEnd) {
  auto& ads = Provided<sdk::AdMediation>();
  std::vector<std::string> events;
  // Makes a handler that fits any event: it drops the arguments and keeps the name.
  const auto note = [&](const char* name) {
    return [&events, name](const auto&...) { events.emplace_back(name); };
  };
  ads.RewardedAvailable += note("available");
  ads.RewardedShowFailed += note("failed");
  ads.RewardedOpened += note("opened");
  ads.ImpressionDataReady += note("impression");
  ads.RewardedClicked += note("clicked");
  ads.RewardEarned += note("earned");
  ads.RewardedClosed += note("closed");

  ads.Init("key", {sdk::AdUnit::RewardedVideo});
  // Nothing has loaded yet, so this gives the leading "failed".
  ads.ShowRewardedVideo();
  // The two times lie on either side of the reward's limit: 2980 ms ends in "closed" alone, 3000
  // ms in "earned" and then "closed". Each round waits for a load of its own, as a shown ad is
  // used up.
  for (const base::Duration watched : {2980ms, 3000ms}) {
    Advance(sdk::LocalAdMediation::kLoadTime);
    ads.ShowRewardedVideo();
    Advance(watched);
    views.ad->Close();
    // The ad is over after the first Close(), so this click and the second Close() must add no
    // events.
    views.ad->Click();
    views.ad->Close();
    Settle();
  }
  EXPECT_THAT(events, ElementsAre("failed", "available", "opened", "impression", "closed",
                                  "available", "opened", "impression", "earned", "closed"));
}

TEST_F(StandIns, TheTestLoginCoversTheGameAndLastsUntilLogOut) {
  std::vector<bool> gameShown;
  int answers = 0;
  Provided<sdk::Social>().Init({}, [&](bool shown) { gameShown.push_back(shown); });
  // The second LogIn() comes while the first is still pending, and the two together lead to a
  // single answer.
  for (int tap = 0; tap < 2; ++tap) {
    Provided<sdk::Social>().LogIn({"profile"}, [&](const auto&) { ++answers; });
  }
  const std::string id = views.LogIn(1);
  Settle();
  // The game is hidden when the login appears and shown again when it is done.
  EXPECT_THAT(gameShown, ElementsAre(false, true));
  EXPECT_EQ(answers, 1);

  // Only files outlast Restart(), so a login found afterwards was read from disk. The temporary
  // TestServices is built for what its constructor does to the new run.
  const auto restarted = [&]() -> sdk::Social& {
    Restart();
    support::TestServices();
    Provided<sdk::Social>().Init({}, {});
    return Provided<sdk::Social>();
  };
  sdk::Social& social = restarted();
  EXPECT_EQ(social.CurrentAccessToken().value().userId, id);
  EXPECT_THAT(social.CurrentAccessToken()->permissions, ElementsAre("profile"));
  std::string answer;
  social.GraphGet("/me?fields=first_name,nothing", {},
                  [&](const auto& result) { answer = result.rawResult; });
  Settle();
  // The unknown field is left out, and the id comes without being asked for.
  EXPECT_EQ(answer, R"({"first_name":"Robin","id":")" + id + "\"}");

  social.LogOut();
  // `social` belongs to the run that ends here, so the question goes to the object of the new one.
  EXPECT_FALSE(restarted().IsLoggedIn());
}

TEST_F(StandIns, TheTunerMeasuresARecordingOnce) {
  auto& tuner = Provided<sdk::Tuner>();
  const auto state = sdk::Tuner::LoadingState::InterLevel;
  EXPECT_FALSE(tuner.StartRecordingLoadingTime(state, {}));
  tuner.Start();
  const auto handle = tuner.StartRecordingLoadingTime(state, {.scene = 2}).value();
  Advance(240ms);
  EXPECT_EQ(tuner.StopRecordingLoadingTime(handle), sdk::TunerError::Ok);
  // A handle is spent by its first stop.
  EXPECT_EQ(tuner.StopRecordingLoadingTime(handle), sdk::TunerError::InvalidLoadingHandle);
  EXPECT_EQ(support::Calls("tuner", "StopRecordingLoadingTime").at(0)["milliseconds"], 240L);
}

}  // namespace
