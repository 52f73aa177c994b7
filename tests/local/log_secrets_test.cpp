// What the log keeps of the credentials that the local backend hands out and of the logins bound
// to its accounts, through registration, every kind of binding, a login and a change of account.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/core/auth/credentials.h"
#include "backend/core/context/log_reporter.h"
#include "backend/core/engine/bindings.h"
#include "base/database.h"
#include "base/log_file.h"
#include "sdk/ads/local_advertising_id.h"
#include "sdk/social/social.h"
#include "tests/local/client_fixture.h"
#include "tests/support/local/local_hosts.h"

namespace local {
namespace {

using Tavro::Quarn::AmazonBinding;
using Tavro::Quarn::AuthBinding;
using Tavro::Quarn::Credentials;

// The social user's id is public; the token that proves it is what the local backend expects.
constexpr char kSocialUser[] = "100001";
constexpr char kSocialToken[] = "local-test-100001";

struct LoggedInSocial final : sdk::Social {
  void Init(base::Delegate<>, base::Delegate<bool>) override {}
  bool IsInitialized() const override { return true; }
  void ActivateApp() override {}
  void LogAppEvent(std::string_view, float, const base::Map&) override {}
  bool IsLoggedIn() const override { return true; }
  std::optional<AccessToken> CurrentAccessToken() const override {
    return AccessToken{kSocialUser, kSocialToken};
  }
  void LogIn(std::vector<std::string>, Callback) override {}
  void LogOut() override {}
  void GraphGet(std::string_view, const base::Map&, Callback) override {}
  void GetAppLink(base::Delegate<const std::string&>) override {}
};

class LogSecrets : public ClientFixture, public testing::Test {
 protected:
  ~LogSecrets() override { Quit(); }

  // A run of the game on the device of that data folder, with the default bindings, a social user
  // who is logged in and the device's log file.
  QuarnContext& Launch(const base::Path& device) {
    Quit();
    game.host.dataPath = device;
    game.Start();
    logFile.emplace(device / "log.txt", game.clock, false);
    hosts.KeepUp();
    base::Provide<sdk::AdvertisingId>(std::make_shared<sdk::LocalAdvertisingId>());
    base::Provide<sdk::Social>(std::make_shared<LoggedInSocial>());
    QuarnContext& context =
        ClientFixture::Launch(hosts.BackendConfig(), hosts.Addresses().certificateFile);
    context.Auth()->UseDefaultBindings = true;
    return context;
  }

  void Quit() {
    game.Quit();
    logFile.reset();
  }

  // The backend's log endpoint keeps what it is sent.
  void UploadTheLog(QuarnContext& context) {
    EXPECT_TRUE(game.Await(context.LogReporter()->SendAsync()));
  }

  static std::vector<AuthBinding*> Bindings(QuarnContext& context) {
    const auto auth = context.Auth();
    return {auth->GetBinding<Tavro::Quarn::DeviceIdBinding>(false).Get(),
            auth->GetBinding<Tavro::Quarn::AdvertisingIdBinding>(false).Get(),
            auth->GetBinding<Tavro::Quarn::FacebookBinding>(false).Get(),
            auth->GetBinding<AmazonBinding>(false).Get()};
  }

  bool AllBound(QuarnContext& context) {
    return game.RunUntilPeer([&] {
      return std::ranges::all_of(
          Bindings(context), [](AuthBinding* binding) { return binding && binding->IsBindDone(); });
    });
  }

  static std::string Password() { return Credentials::Load("").key; }

  support::LocalHosts hosts{game.clock};
  std::optional<base::LogFile> logFile;
  const support::TempDir secondDevice;
};

TEST_F(LogSecrets, NoLoginUidOrPasswordIsLoggedOrUploaded) {
  // The server keeps only hashes of the passwords, which it tells the devices.
  std::vector<std::string> passwords;

  // A new device registers with its device and advertising ids, then binds its social and store
  // logins, and asks after and binds each of the four again.
  QuarnContext* context = &Launch(game.dataDir.Path());
  ASSERT_TRUE(LogIn(*context));
  context->Auth()->GetBinding<AmazonBinding>(false)->Fetcher()->SetValue("store-" + NewSecret());
  ASSERT_TRUE(AllBound(*context));
  context->Auth()->ClearAllBindings();
  context->Auth()->BindAll();
  int checked = 0;
  for (AuthBinding* binding : Bindings(*context)) {
    binding->CheckAuthExists([&](AuthBinding&, bool exists, bool isMe, const std::string&) {
      EXPECT_TRUE(exists && isMe) << binding->ProviderId();
      ++checked;
    });
  }
  ASSERT_TRUE(game.RunUntilPeer([&] { return checked == 4; }));
  ASSERT_TRUE(AllBound(*context));
  passwords.push_back(Password());
  UploadTheLog(*context);

  // It logs in again.
  context = &Launch(game.dataDir.Path());
  ASSERT_TRUE(LogIn(*context));
  UploadTheLog(*context);

  // Another device registers an account of its own, finds the social login on the first account,
  // and changes to that one.
  context = &Launch(secondDevice.Path());
  context->Auth()->AccountBindingCollision += [&](AuthBinding& binding, const std::string&) {
    passwords.push_back(Password());
    context->Auth()->ReloginTo(
        binding,
        [&] {
          context->Dispose();
          QuarnContext::GetInstance()->Config()->Initialize(hosts.BackendConfig());
        },
        [&] { context->Communicator()->Start(); });
  };
  ASSERT_TRUE(LogIn(*context));
  ASSERT_TRUE(game.RunUntilPeer([&] {
    return context->Communicator() && context->Communicator()->LoggedIn() &&
           context->Auth()->UserID() == 1;
  }));
  passwords.push_back(Password());
  UploadTheLog(*context);
  Quit();

  std::vector<std::string> secrets = passwords;
  secrets.emplace_back(kSocialToken);
  base::Database accounts(hosts.folder / "accounts.db");
  for (const base::List& row : accounts.Run("SELECT uid FROM credentials")) {
    secrets.push_back(base::ToText(row[0]));
  }
  std::vector<std::string> publicLogins;
  for (const base::List& row : accounts.Run("SELECT provider, login FROM bindings")) {
    (row[0] == "fb" ? publicLogins : secrets).push_back(base::ToText(row[1]));
  }
  // Three passwords, the social token, three uids, and the two devices' device and advertising ids
  // with the first one's store id.
  EXPECT_EQ(secrets.size(), 3u + 1u + 3u + 5u);
  EXPECT_THAT(publicLogins, testing::ElementsAre(kSocialUser));

  const std::string logs[] = {
      base::ReadText(game.dataDir / "log.txt").value_or(""),
      base::ReadText(secondDevice / "log.txt").value_or(""),
      base::ReadText(hosts.folder / "client_logs.jsonl").value_or(""),
  };
  for (const std::string& log : logs) {
    for (const std::string& secret : secrets) {
      EXPECT_EQ(log.find(secret), std::string::npos) << "The log holds " << secret;
    }
  }
  // The lines are there, with the social user's id and without the rest.
  for (const std::string_view line :
       {"[DeviceIdFetcher] Value = ***", "(dvid) CheckAuthExists ***",
        R"((amzn) send user.bind {"ckey":"***","provider":"amzn","login":"***","loginInt":"***"})",
        "(fb) CheckAuthExists 100001", R"("login":"***","auth":"***","version":6)",
        R"({"provider":"dvid","login":"***"})", R"("uid":"***","password":"***")"}) {
    EXPECT_NE(logs[0].find(line), std::string::npos) << line;
  }
  EXPECT_NE(logs[2].find("(fb) CheckAuthExists 100001"), std::string::npos);
}

}  // namespace
}  // namespace local
