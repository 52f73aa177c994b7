/*
 * Logs in through the Facebook provider against local networks and checks what it reports, keeps
 * and makes of a profile. The callbacks given to Init and the provider's events append to one
 * string, so a comparison shows both what was called and in which order.
 */
#include "framework/social/social_provider.h"
#include "sdk/deployment.h"
#include "sdk/social/local_social.h"
#include "tests/framework/framework_test.h"

namespace {

using Tavro::Social::FacebookProvider;

// Logged in, with answers that the test chooses.
struct ScriptedNetwork final : sdk::LocalSocial {
  bool IsLoggedIn() const override { return true; }
  void GraphGet(std::string_view, const base::Map&, Callback callback) override {
    // The answer is read when the posted work runs, not when the request is made, so the network
    // has to live until then.
    base::PostToMain([this, callback] { callback(answer); });
  }

  Result answer;
};

struct LinkedNetwork final : sdk::LocalSocial {
  void GetAppLink(base::Delegate<const std::string&> callback) override {
    callback("app://open?from=a?b");
  }
};

struct SocialLogin : support::FrameworkTest {
  void Init() {
    outcomes.clear();
    FacebookProvider::Instance().Init([this] { outcomes += "success"; },
                                      [this] { outcomes += "failure"; });
    Settle();
  }

  std::string outcomes;
};

TEST_F(SocialLogin, IsCancelledThenMadeAndKeptAcrossRuns) {
  support::Install<sdk::Social, LinkedNetwork>();
  FacebookProvider& provider = FacebookProvider::Instance();
  provider.InitializationFailed += [this] { outcomes += ", failed"; };
  provider.InitializationComplete += [this] { outcomes += ", complete"; };
  FacebookProvider::InstanceInitializationComplete() += [this] { outcomes += ", instance"; };
  Init();
  services->views.CancelLogin();
  Settle();
  EXPECT_EQ(outcomes, "failure, failed");
  EXPECT_EQ(provider.GetPlayerUserID(), "");

  Init();
  const std::string id = services->views.LogIn();
  Settle();
  EXPECT_EQ(outcomes, "success, complete, instance");
  EXPECT_EQ(provider.AppLink(), "app://open");
  EXPECT_EQ(provider.ProfilesCache().at("FB" + id)->FirstName, "Alex");
  EXPECT_FALSE(log.Has("local-test-"));
  // A further Init while logged in calls neither callback.
  Init();
  EXPECT_EQ(outcomes, "");

  Relaunch();
  // In the new run the stored login is enough, and the event handlers added before it are no
  // longer heard.
  Init();
  EXPECT_FALSE(services->views.ShowsLogin());
  EXPECT_EQ(outcomes, "success");
  EXPECT_EQ(FacebookProvider::Instance().GetPlayerUserID(), id);
}

TEST_F(SocialLogin, EveryProfileAnswerHasItsOutcome) {
  // An empty outcome means that neither callback ran, and a null combinedId that there is no
  // profile. In the first case uid 2 wins over id 1 and gives FB2; in the second a photo address
  // that isn't text is replaced by one built from the graph address and the id.
  const struct {
    sdk::Social::Result answer;
    const char *outcome, *combinedId, *photo;
    std::size_t cached;
  } cases[] = {
      {{"", R"({"id": "1", "uid": "2", "first_name": "A", "picture": {"data": {"url": "u"}}})"},
       "success",
       "FB2",
       "u",
       1},
      {{"", R"({"id": "1", "picture": {"data": {"url": 5}}})"},
       "success",
       "FB1",
       "graph/1/picture/?width=100&height=100",
       0},
      {{"", R"({"id": 1})"}, "success", nullptr, "", 0},
      {{"", "<html>"}, "success", "__", "", 0},
      {{"", "[]"}, "", nullptr, "", 0},
      {{"offline", ""}, "", nullptr, "", 0},
  };
  for (const auto& [answer, outcome, combinedId, photo, cached] : cases) {
    SCOPED_TRACE(answer.rawResult);
    // A new run for each case, so that the profile and cache of the last one can't pass for this
    // one's.
    Relaunch();
    sdk::Deployment::Current().socialGraphUrl = "graph/";
    support::Install<sdk::Social, ScriptedNetwork>().answer = answer;
    Init();
    EXPECT_EQ(outcomes, outcome);
    EXPECT_EQ(FacebookProvider::ProfilesCache().size(), cached);
    const auto& profile = FacebookProvider::Instance().PlayerProfile();
    ASSERT_EQ(profile != nullptr, combinedId != nullptr);
    if (!profile) continue;
    EXPECT_EQ(profile->CombinedUserID(), combinedId);
    EXPECT_EQ(profile->PhotoMediumURL.value_or(""), photo);
  }
}

TEST(SocialProfile, KeepsItsKeysInOrder) {
  Tavro::Social::FacebookUserProfile profile("1", "FB");
  profile.FirstName = "A";
  // Left without its closing brace, since the long form goes on from here with six more keys.
  // Unset names are written as null, not left out.
  const std::string start = R"({"id":"1","networktype":"FB","first_name":"A","last_name":null)";
  EXPECT_EQ(profile.ToJSONString(false), start + "}");
  EXPECT_EQ(profile.ToJSONString(true),
            start + R"(,"photo_small":null,"photo_medium":null,)"
                    R"("link":null,"gender":0,"online":false,"invitable":false})");
}

}  // namespace
