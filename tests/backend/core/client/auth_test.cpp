#include <stdexcept>

#include "backend/core/engine/engine_services.h"
#include "base/digest.h"
#include "engine/scene/application.h"
#include "sdk/ads/advertising_id.h"
#include "sdk/social/social.h"
#include "tests/backend/core/client/context_fixture.h"

namespace Tavro::Quarn {
namespace {

constexpr char kRegister[] = "auth.registerAndLogin";
constexpr char kSocialBoundKey[] = "com.tavro.quarn.AuthBinded_fb";

struct FakeAdvertisingId final : sdk::AdvertisingId {
  bool Request(base::Delegate<const Answer&> callback) override {
    if (id) base::PostToMain([callback, answer = Answer{*id}] { callback(answer); });
    return true;
  }

  // Without one it never answers.
  std::optional<std::string> id;
};

struct FakeSocial final : sdk::Social {
  void Init(base::Delegate<>, base::Delegate<bool>) override {}
  bool IsInitialized() const override { return true; }
  void ActivateApp() override {}
  void LogAppEvent(std::string_view, float, const base::Map&) override {}
  bool IsLoggedIn() const override { return token.has_value(); }
  std::optional<AccessToken> CurrentAccessToken() const override { return token; }
  void LogIn(std::vector<std::string>, Callback) override {}
  void LogOut() override {}
  void GraphGet(std::string_view, const base::Map&, Callback) override {}
  void GetAppLink(base::Delegate<const std::string&>) override {}

  std::optional<AccessToken> token;
};

std::vector<std::string> Keys(const QuarnObject& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

class Auth : public ContextFixture {
 protected:
  Auth() {
    base::Provide<sdk::AdvertisingId>(advertising);
    base::Provide<sdk::Social>(social);
    auth->LoginSucceeded += [this] { heard.emplace_back("logged in"); };
  }

  const std::shared_ptr<FakeAdvertisingId> advertising = std::make_shared<FakeAdvertisingId>();
  const std::shared_ptr<FakeSocial> social = std::make_shared<FakeSocial>();
};

TEST_F(Auth, AFreshDeviceRegistersAndLogsInFromThenOn) {
  const QuarnObject extra{{"lang", "en"}};
  context->Config()->SetLoginParameters(extra);
  Settings::SetString(kUidKey, "without a password");
  Start();
  EXPECT_THAT(Keys(*server.Last(kRegister).envelope.GetObject("data")),
              ElementsAre("lang", "version", "appInfo", "ckey", "auths", "flagAutoJoinRoom",
                          "flagCanPack", "debugID"));
  EXPECT_EQ(extra.Count(), 1u);
  EXPECT_THAT(heard, ElementsAre("logged in"));
  EXPECT_TRUE(auth->JustRegistered());
  EXPECT_THAT(tracker.ids, testing::Contains("user=42"));

  app.Restart();
  server.Install();
  context = QuarnContext::GetInstance();
  EXPECT_EQ(context->Auth()->UserID(), 42);
  context->Config()->SetCompressionEnabled(false);
  server.LogIn(app, *context);
  EXPECT_EQ(server.Last("user.login").data, (QuarnObject{{"login", ScriptedBackend::kUid},
                                                         {"auth", ScriptedBackend::kPassword},
                                                         {"version", 6},
                                                         {"appInfo", context->Config()->AppInfo()},
                                                         {"flagAutoJoinRoom", true}}));
  EXPECT_EQ(context->Auth()->UserName(), ScriptedBackend::kUserName);
  EXPECT_FALSE(context->Auth()->JustRegistered());
}

TEST_F(Auth, RejectedCredentialsAreDeletedAndARefusedRegistrationStoresNothing) {
  StoreCredentials();
  server.On("user.login", {"loginDataWrong"});
  server.On(kRegister, {"paramsWrong"});
  Start();
  EXPECT_THAT(server.Types(), ElementsAre("user.login", kRegister));
  EXPECT_FALSE(Settings::HasKey(kUidKey) || Settings::HasKey(kPasswordKey));
  EXPECT_THAT(heard, IsEmpty());
  EXPECT_TRUE(communicator->Connected());
}

TEST_F(Auth, ABusyAccountIsTriedFourMoreTimesAndAnyOtherRefusalDisconnects) {
  StoreCredentials();
  server.On("user.login", {"userOnline"});
  Start();
  for (int retry = 1; retry <= 4; ++retry) {
    app.Advance(retry * 1s - app.kFrame);
    EXPECT_EQ(server.Count("user.login"), retry);
    app.Frame();
    app.Settle();
  }
  EXPECT_EQ(server.Count("user.login"), 5);
  EXPECT_FALSE(communicator->Connected());

  server.On("user.login", {"gameServersOffline"});
  Start();
  EXPECT_TRUE(app.log.Has("user.login - Unexpected error code: gameServersOffline"));
  EXPECT_FALSE(communicator->Connected());
  EXPECT_EQ(Settings::GetString(kUidKey), "old-uid");
}

TEST_F(Auth, ARetryForABusyAccountEndsWithItsConnection) {
  StoreCredentials();
  server.On("user.login", {"userOnline"});
  Start();
  server.Ignore("user.login");
  server.DropConnection();
  // The new connection logs in by itself, and nothing of the old one's wait is left.
  app.Advance(3s);
  EXPECT_EQ(server.Count("user.login"), 2);
}

TEST_F(Auth, AConnectionLostDuringTheLoginIsRestored) {
  StoreCredentials();
  server.Ignore("user.login");
  Start();
  server.DropConnection();
  app.Advance(2s);
  EXPECT_EQ(server.Count("user.login"), 2);
}

TEST_F(Auth, RequestsOfLoginRequestedTravelWithTheLoginEvenWhenOneThrows) {
  StoreCredentials();
  auth->AutoLogin = false;
  auth->LoginRequested += [&] { Ask("along"); };
  auth->LoginRequested += [] { throw std::runtime_error("bad"); };
  Start();
  EXPECT_THAT(server.Types(), IsEmpty());
  EXPECT_THROW(auth->Authorize(), std::runtime_error);
  app.Settle();
  EXPECT_EQ(server.Last("along").batchSize, 2);
  EXPECT_TRUE(communicator->LoggedIn() && auth->AutoLogin && !communicator->BatchMode());
}

TEST_F(Auth, AUserIdStoredAsTextIsConverted) {
  Settings::SetString(kUserIdKey, "42");
  EXPECT_EQ(auth->UserID(), 42);
  EXPECT_EQ(Settings::GetInt(kUserIdKey), 42);
}

TEST_F(Auth, ARestoreTokenReplacesTheCredentialsOnlyWithCompleteOnes) {
  Start();
  const auto claim = [&](ScriptedBackend::Answer answer) {
    std::optional<bool> restored;
    server.On("auth.restore", std::move(answer));
    auth->ClaimRestoreToken("t", [&](bool success) { restored = success; });
    app.Settle();
    return restored;
  };
  EXPECT_EQ(claim({"wrongToken"}), false);
  EXPECT_EQ(claim({.data = QuarnObject{{"uid", "u"}}}), false);
  EXPECT_EQ(Settings::GetString(kUidKey), ScriptedBackend::kUid);
  EXPECT_EQ(claim({.data = QuarnObject{{"uid", "u"}, {"password", "p"}}}), true);
  EXPECT_EQ(Settings::GetString(kPasswordKey), "p");
  EXPECT_EQ(auth->UserID(), 0);
}

TEST_F(Auth, RegistrationCarriesTheIdsThatTheDeviceHas) {
  auth->UseDefaultBindings = true;
  server.Ignore(kRegister);
  const QuarnObject device{{"provider", "dvid"},
                           {"login", engine::Application::DeviceIdentifier()}};
  const std::pair<std::optional<std::string>, base::List> cases[] = {
      {std::nullopt, {device}},
      {"0000-0000", {device}},
      {"00a0-0000", {device, QuarnObject{{"provider", "adid"}, {"login", "00a0-0000"}}}},
  };
  for (const auto& [id, auths] : cases) {
    advertising->id = id;
    communicator->Disconnect();
    server.ClearRequests();
    Start();
    ASSERT_TRUE(app.RunUntil([&] { return server.Count(kRegister) == 1; }));
    EXPECT_EQ(server.Last(kRegister).data["auths"], base::Value(auths));
  }

  server.Reply(kRegister,
               {.data = QuarnObject::FromJSONString(
                    R"({"authsBinded":[{"provider":"dvid"},{"provider":"new"},{},1]})")});
  app.Settle();
  EXPECT_TRUE(auth->GetBinding<DeviceIdBinding>(false)->IsBindDone());
  EXPECT_EQ(Settings::GetInt("com.tavro.quarn.AuthBinded_new"), 1);
  ASSERT_EQ(server.Count("auth.exists"), 1);
  EXPECT_EQ(server.Last("auth.exists").data["provider"], "adid");
}

TEST_F(Auth, AConnectionLostWhileIdsAreFetchedRegistersOneAccount) {
  auth->UseDefaultBindings = true;
  for (const base::Duration offline : {15s, 0s}) {
    Start();
    communicator->Disconnect();
    app.Advance(offline);
  }
  Start();
  app.Advance(30s);
  EXPECT_EQ(server.Count(kRegister), 1);
}

TEST_F(Auth, BindingsAreFoundByExactTypeFirst) {
  struct Special : FacebookBinding {
    using FacebookBinding::FacebookBinding;
  };
  EXPECT_FALSE(auth->GetBinding<FacebookBinding>(false));
  EXPECT_THROW(auth->GetBinding<AuthBinding>(true), std::invalid_argument);
  const AuthBinding* special = auth->GetBinding<Special>(true).Get();
  EXPECT_EQ(auth->GetBinding<FacebookBinding>(true).Get(), special);
  auth->UseDefaultBindings = true;
  Start();
  EXPECT_NE(auth->GetBinding<FacebookBinding>(false).Get(), special);
}

TEST_F(Auth, TheStoreIdIsWaitedForAMinute) {
  AmazonIdFetcher fetcher;
  const auto note = [&](const std::string& id) { heard.push_back(id); };
  fetcher.Fetch(true, note);
  app.Advance(61s, 100ms);
  fetcher.Fetch(true, note);
  fetcher.SetValue("id");
  app.Advance(100ms);
  EXPECT_THAT(heard, ElementsAre("", "id"));
}

TEST_F(Auth, ASocialIdShorterThanThreeLettersIsNone) {
  // The third is two letters in four bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"ann", "ann"},
      {"an", ""},
      {"\u00e9\u00e9", ""},
      {"\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9"}};
  for (const auto& [userId, expected] : cases) {
    social->token = sdk::Social::AccessToken{userId, "social-secret"};
    FacebookIdFetcher fetcher;
    std::optional<std::string> fetched;
    fetcher.Fetch(false, [&](const std::string& id) { fetched = id; });
    EXPECT_EQ(fetched, expected) << userId;
  }
}

TEST(DeviceIdFetcher, HashesALongIdentifierAndSkipsAMissingOne) {
  struct Device : IApplicationInfo {
    const std::string& ApplicationIdentifier() const override { return id; }
    const std::string& ApplicationVersion() const override { return id; }
    const std::string& ApplicationPlatform() const override { return id; }
    const std::string& DeviceIdentifier() const override { return id; }
    const std::string& PersistentDataPath() const override { return id; }
    std::string id;
  };
  struct Factory : Engine::EngineQuarnServicesFactory {
    std::shared_ptr<IApplicationInfo> CreateApplicationInfo() override { return device; }
    std::shared_ptr<Device> device = std::make_shared<Device>();
  };
  support::TestEngine app;
  const auto factory = std::make_shared<Factory>();
  QuarnServices::Initialize(factory);
  const std::pair<std::string, std::string> cases[] = {
      {"n/a", ""},
      {std::string(64, 'x'), std::string(64, 'x')},
      {std::string(65, 'x'), base::ToHex(base::Sha256(base::AsBytes(std::string(65, 'x'))))}};
  for (const auto& [identifier, expected] : cases) {
    factory->device->id = identifier;
    DeviceIdFetcher fetcher;
    fetcher.Fetch(false, nullptr);
    EXPECT_EQ(fetcher.Value(), expected);
  }
}

class SocialBinding : public Auth {
 protected:
  // Logs in to the backend, and some time later to the social network.
  void LogInToBoth(ScriptedBackend::Answer exists) {
    server.On("auth.exists", std::move(exists));
    server.On("auth.bind", {});
    Start();
    app.Advance(1s);
    EXPECT_EQ(server.Count("auth.exists"), 0);
    social->token = sdk::Social::AccessToken{"ann", "social-secret"};
    app.Advance(100ms);
    app.Settle();
  }

  const ScriptedBackend::Answer taken{.data = QuarnObject{{"name", "Ann"}}};
  const base::Handle<FacebookBinding> binding = auth->GetBinding<FacebookBinding>(true);
};

TEST_F(SocialBinding, AFreeLoginIsBoundOnce) {
  LogInToBoth({"noSuchAuth"});
  EXPECT_EQ(server.Last("auth.exists").data.ToJSONString(),
            R"({"provider":"fb","login":"ann","userID":42})");
  EXPECT_EQ(server.Last("auth.bind").data.ToJSONString(),
            R"({"provider":"fb","login":"ann","loginInt":"the-uid","authInt":"the-password",)"
            R"("auth":"social-secret"})");
  EXPECT_EQ(Settings::GetInt(kSocialBoundKey), 1);
  EXPECT_TRUE(app.log.Has("[FacebookBinding] (fb) send user.bind"));
  EXPECT_FALSE(app.log.Has("social-secret") || app.log.Has("the-password"));

  binding->Bind([&](AuthBinding&, const std::string& code) { heard.push_back(code); });
  EXPECT_EQ(heard.back(), "ok");
  EXPECT_EQ(server.Count("auth.bind"), 1);
  auth->ClearAllBindings();
  EXPECT_FALSE(Settings::HasKey(kSocialBoundKey));
}

TEST_F(SocialBinding, OurOwnLoginNeedsNoBinding) {
  LogInToBoth({.data = QuarnObject{{"isSame", true}}});
  EXPECT_TRUE(binding->IsBindDone());
  EXPECT_EQ(server.Count("auth.bind"), 0);
}

TEST_F(SocialBinding, BeforeTheLoginAnAnswerOnlyMarksOurOwnLogin) {
  auth->AutoLogin = false;
  StoreCredentials();
  social->token = sdk::Social::AccessToken{"ann", "social-secret"};
  server.On("auth.bind", {});
  Start();
  for (const bool isSame : {false, true}) {
    server.On("auth.exists", isSame ? ScriptedBackend::Answer{.data = QuarnObject{{"isSame", true}}}
                                    : ScriptedBackend::Answer{"noSuchAuth"});
    binding->CheckAuthExists([&](AuthBinding&, bool exists, bool isMe, const std::string&) {
      heard.push_back(fmt::format("exists={0} isMe={1}", exists, isMe));
    });
    app.Settle();
  }
  EXPECT_THAT(heard, ElementsAre("exists=false isMe=false", "exists=true isMe=true"));
  EXPECT_TRUE(binding->IsBindDone());
  EXPECT_EQ(server.Count("auth.bind"), 0);
}

TEST_F(SocialBinding, ATakenLoginIsReportedOrTakenOver) {
  auth->AccountBindingCollision += [&](AuthBinding&, const std::string& name) { heard = {name}; };
  LogInToBoth(taken);
  EXPECT_THAT(heard, ElementsAre("Ann"));
  EXPECT_EQ(server.Count("auth.bind"), 0);

  server.On("auth.reset", {.data = QuarnObject{{"uid", "ann"}, {"password", ""}}});
  binding->ResetAuth([&](const std::string& code) { heard = {code}; });
  auth->AutomaticallyBindCollisions = true;
  binding->CheckAuthExists(nullptr);
  app.Settle();
  EXPECT_THAT(heard, ElementsAre("ok"));
  EXPECT_EQ(server.Last("auth.bind").data["loginInt"], ScriptedBackend::kUid);
}

TEST_F(SocialBinding, ReloginSwitchesToTheAccountThatOwnsTheLogin) {
  server.On("auth.reset", {.data = QuarnObject{{"uid", "ann-uid"}, {"password", "ann-key"}}});
  const auto destroy = [&] {
    context->Dispose();
    QuarnContext::GetInstance()->Config()->Initialize(ScriptedBackend::ConfigMap());
  };
  auth->AccountBindingCollision += [&](AuthBinding& other, const std::string&) {
    auth->ReloginTo(other, destroy, [&] { context->Communicator()->Start(); });
  };
  LogInToBoth(taken);
  EXPECT_FALSE(auth || binding || communicator);
  app.Advance(900ms);
  EXPECT_EQ(server.Count("user.login"), 0);
  app.Advance(200ms);
  EXPECT_EQ(server.Last("user.login").data["auth"], "ann-key");
}

}  // namespace
}  // namespace Tavro::Quarn
