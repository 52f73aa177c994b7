// What the backend lets each peer do, one request at a time, with no transport in between.

#include "local/backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"
#include "base/text.h"
#include "local/sites.h"
#include "tests/support/test_run.h"

namespace local {
namespace {

// Each test calls Backend::Handle directly and reads what comes back from a list. Connect gives a
// peer's session a send callback that appends to the peer's received list, and Ask clears that
// list, handles one request and takes the last message as the answer. Nothing waits, so an answer
// has to be sent before Handle returns. Register creates an account through the same path, and
// LoginOf turns its credentials into a login that another peer can send. The Sites test stands
// apart and calls a folder site as a plain function.
constexpr char kKey[] = "the-key";

class BackendChecks : public testing::Test {
 protected:
  // A peer of its own, with the messages that it has been sent.
  struct Peer {
    std::shared_ptr<Session> session = std::make_shared<Session>();
    std::vector<QuarnObject> received;
  };

  std::unique_ptr<Peer> Connect() {
    auto peer = std::make_unique<Peer>();
    // The callback refers to the list inside the heap-allocated Peer, so the reference stays good
    // while the unique_ptr is moved around. It must not be called once the Peer is gone.
    peer->session->send = [&received = peer->received](const QuarnObject& message) {
      received.push_back(message);
    };
    return peer;
  }

  // The error code of the answer, and its data.
  std::pair<std::string, QuarnObject> Ask(Peer& peer, std::string_view type, QuarnObject data) {
    // Earlier messages go first, so that the last one belongs to this request. The last and not
    // the first is read because a registration sends its login message ahead of the answer. Handle
    // must have sent something by then, as back() needs a list that isn't empty.
    peer.received.clear();
    backend.Handle(peer.session, {{"t", type}, {"id", 1}, {"data", std::move(data)}});
    const QuarnObject& answer = peer.received.back();
    return {answer.SafeGetString("errorCode"), answer.SafeGetValue<QuarnObject>("data")};
  }
  std::string CodeOf(Peer& peer, std::string_view type, QuarnObject data = {}) {
    return Ask(peer, type, std::move(data)).first;
  }

  // A logged-in device of a new account, and its credentials.
  std::pair<std::unique_ptr<Peer>, QuarnObject> Register() {
    auto peer = Connect();
    const auto [code, data] = Ask(*peer, "auth.registerAndLogin", {{"ckey", kKey}});
    // An EXPECT, since the fatal ASSERT macros can't be used in a function that returns a value.
    // Callers get the pair even when the registration failed.
    EXPECT_EQ(code, "ok");
    return {std::move(peer), data};
  }

  // A login names the credentials differently from the answer that issued them: "uid" goes in as
  // "login" and "password" as "auth".
  static QuarnObject LoginOf(const QuarnObject& credentials) {
    return {{"ckey", kKey}, {"login", credentials["uid"]}, {"auth", credentials["password"]}};
  }

  // The order of these members matters: the accounts file is opened inside the folder, and the
  // backend is built from the accounts and the clock. Destruction runs the other way, so the
  // backend goes before what it uses.
  const support::TempDir folder;
  const base::ManualClock clock;
  Accounts accounts{folder / "accounts.db"};
  Backend backend{accounts, kKey, clock};
};

TEST_F(BackendChecks, AnswersTheLoginMessageBeforeTheRegistration) {
  auto peer = Connect();
  // Handle is called without Ask here, because Ask would return only the second of the two
  // messages. Id 4 differs from the 0 of the login message, which shows that the answer repeats
  // the request's own id.
  backend.Handle(
      peer->session,
      {{"t", "auth.registerAndLogin"}, {"id", 4}, {"data", QuarnObject{{"ckey", kKey}}}});
  // Fatal, as the lines below index both messages.
  ASSERT_EQ(peer->received.size(), 2);
  EXPECT_EQ(peer->received[0]["t"], "user.login");
  EXPECT_EQ(peer->received[0]["id"], base::Value(0));
  // The client's log uploads carry it as a number.
  const std::string connection =
      peer->received[0].SafeGetValue<QuarnObject>("data").SafeGetString("connectionID");
  // Text that is no integer becomes 0 and fails the comparison just as a zero id would.
  EXPECT_GT(base::ParseInteger(connection).value_or(0), 0) << connection;
  EXPECT_EQ(peer->received[1]["t"], "auth.registerAndLogin");
  EXPECT_EQ(peer->received[1]["id"], base::Value(4));
}

TEST_F(BackendChecks, WantsTheClientKeyTheCredentialsAndALogin) {
  auto [device, credentials] = Register();
  auto stranger = Connect();
  // A missing key and a wrong one give the same code. The "attr" rows carry no key and still
  // expect "notLoggedIn". A login sent as the number 5 finds no user even beside a valid password,
  // and a known uid with a bad password has a code of its own.
  const struct {
    const char* type;
    QuarnObject data;
    const char* code;
  } cases[] = {
      {"auth.exists", {{"provider", "dvid"}, {"login", "x"}}, "wrongToken"},
      {"auth.exists", {{"ckey", "another"}, {"provider", "dvid"}, {"login", "x"}}, "wrongToken"},
      {"auth.exists", {{"ckey", kKey}, {"provider", "dvid"}, {"login", "x"}}, "noSuchAuth"},
      {"no.suchRequest", {{"ckey", kKey}}, "unknownRequest"},
      {"attr.set", {{"key", "currentLevel"}, {"val", 1}}, "notLoggedIn"},
      {"attr.getAll", {}, "notLoggedIn"},
      {"user.login",
       {{"ckey", kKey}, {"login", credentials["uid"]}, {"auth", "guess"}},
       "loginDataWrong"},
      {"user.login", {{"ckey", kKey}, {"login", "nobody"}, {"auth", "guess"}}, "noSuchUser"},
      {"user.login",
       {{"ckey", kKey}, {"login", 5}, {"auth", credentials["password"]}},
       "noSuchUser"},
  };
  // One peer sends every row, and the "notLoggedIn" rows hold only while no row logs it in. That
  // is why the successful login comes after the loop.
  for (const auto& one : cases) {
    EXPECT_EQ(CodeOf(*stranger, one.type, one.data), one.code)
        << one.type << one.data.ToJSONString();
  }
  EXPECT_EQ(CodeOf(*stranger, "user.login", LoginOf(credentials)), "ok");
  // The peer is logged in by now, so this refusal is about the attribute "regTS" itself and not
  // about a missing login.
  EXPECT_EQ(CodeOf(*stranger, "attr.set", {{"key", "regTS"}, {"val", 1}}), "accessDenied");
}

TEST_F(BackendChecks, ShowsAPrivateAttributeToItsOwnerOnly) {
  auto [owner, mine] = Register();
  auto [other, theirs] = Register();
  EXPECT_EQ(CodeOf(*owner, "attr.setMulti",
                   {{"data", base::List{base::Map{{"key", "levelsData"}, {"val", "secret"}},
                                        base::Map{{"key", "currentLevel"}, {"val", 9}}}}}),
            "ok");
  // The account's "id" is what attribute requests name. It is separate from the "uid", which
  // belongs to one set of credentials.
  const auto user = mine["id"];
  EXPECT_EQ(Ask(*owner, "attr.get", {{"userID", user}, {"key", "levelsData"}}).second["val"],
            "secret");
  EXPECT_EQ(CodeOf(*other, "attr.get", {{"userID", user}, {"key", "levelsData"}}), "accessDenied");
  // The request for several keys has to refuse the private one too, or it would be a way round the
  // check on "attr.get".
  EXPECT_EQ(CodeOf(*other, "attr.getMulti", {{"userID", user}, {"keys", base::List{"levelsData"}}}),
            "accessDenied");
  EXPECT_EQ(Ask(*other, "attr.get", {{"userID", user}, {"key", "currentLevel"}}).second["val"],
            base::Value(9));
  // The whole answer is turned into text so that the search covers any depth of nesting. Finding
  // "currentLevel" in it shows that the private value is absent from an answer that does list
  // attributes.
  const std::string publicOnes =
      base::ToJson(Ask(*other, "attr.getPublic", {{"userID", user}}).second);
  EXPECT_THAT(publicOnes, testing::Not(testing::HasSubstr("secret")));
  EXPECT_THAT(publicOnes, testing::HasSubstr("currentLevel"));
}

TEST_F(BackendChecks, ProvesASocialLoginByItsTokenAndGivesASecondDeviceCredentials) {
  auto [first, credentials] = Register();
  const QuarnObject bind{{"ckey", kKey},
                         {"provider", "fb"},
                         {"login", "42"},
                         {"loginInt", credentials["uid"]},
                         {"authInt", credentials["password"]}};
  // Each variant is set on a clone, which leaves the shared request without an "auth". The token
  // for login 42 is "local-test-42", so one ending in 41 belongs to somebody else.
  QuarnObject forged = bind.Clone();
  forged.Set("auth", "local-test-41");
  EXPECT_EQ(CodeOf(*first, "auth.bind", forged), "wrongToken");
  QuarnObject proven = bind.Clone();
  proven.Set("auth", "local-test-42");
  EXPECT_EQ(CodeOf(*first, "auth.bind", proven), "ok");

  auto second = Connect();
  // "local-test-4" is a prefix of the right token, so a comparison that stopped at the shorter
  // length would let it through.
  const QuarnObject reset{
      {"ckey", kKey}, {"provider", "fb"}, {"login", "42"}, {"auth", "local-test-4"}};
  EXPECT_EQ(CodeOf(*second, "auth.reset", reset), "wrongToken");
  QuarnObject provenReset = reset.Clone();
  provenReset.Set("auth", "local-test-42");
  const auto [code, given] = Ask(*second, "auth.reset", provenReset);
  ASSERT_EQ(code, "ok");
  // The second device gets a uid of its own. The first device's credentials are not replaced, as
  // the loop below logs in with both.
  EXPECT_NE(given["uid"], credentials["uid"]);

  // Both devices' credentials now log in to the one account.
  for (const QuarnObject& each : {credentials, given}) {
    auto device = Connect();
    const auto [loginCode, login] = Ask(*device, "user.login", LoginOf(each));
    EXPECT_EQ(loginCode, "ok");
    EXPECT_EQ(login["id"], credentials["id"]);
  }
  // What the store keeps does not log anyone in.
  std::string stored;
  // The store is still open, so recent writes may be only in SQLite's write-ahead log and not yet
  // in the main file. A file that isn't there adds nothing to the text.
  for (const char* file : {"accounts.db", "accounts.db-wal"}) {
    stored += base::AsText(base::ReadBytes(folder / file).value_or(base::Bytes()));
  }
  for (const QuarnObject& each : {credentials, given}) {
    EXPECT_EQ(stored.find(each.SafeGetString("password")), std::string::npos);
  }
}

TEST_F(BackendChecks, ReadsAnAccountByItsDevicesLoginWithoutALogin) {
  auto owner = Connect();
  // Registration can bind logins in the same step: "auths" ties the device login "phone" to the
  // new account, which is how the stranger finds it below.
  const QuarnObject registration{
      {"ckey", kKey}, {"auths", base::List{base::Map{{"provider", "dvid"}, {"login", "phone"}}}}};
  ASSERT_EQ(CodeOf(*owner, "auth.registerAndLogin", registration), "ok");
  ASSERT_EQ(CodeOf(*owner, "attr.set", {{"key", "currentLevel"}, {"val", 5}}), "ok");

  auto stranger = Connect();
  const QuarnObject asked{{"ckey", kKey}, {"provider", "dvid"}, {"login", "phone"}};
  QuarnObject level = asked.Clone();
  level.Set("key", "currentLevel");
  const auto [code, data] = Ask(*stranger, "auth.getAttr", level);
  EXPECT_EQ(code, "ok");
  EXPECT_EQ(data["name"], "Player1");
  EXPECT_EQ(data["val"], base::Value(5));
  // Knowing the device login opens the public attributes only: "levelsData" stays closed here as
  // it does to another logged-in account.
  QuarnObject progress = asked.Clone();
  progress.Set("key", "levelsData");
  EXPECT_EQ(CodeOf(*stranger, "auth.getAttr", progress), "accessDenied");
}

TEST_F(BackendChecks, RestoresAnAccountOnceForEachToken) {
  auto [device, credentials] = Register();
  // The token is issued on the accounts object directly, not by a request from a peer.
  const std::string token = accounts.IssueRestoreToken(credentials.SafeGetValue<int>("id"));
  auto lost = Connect();
  const auto [code, restored] = Ask(*lost, "auth.restore", {{"ckey", kKey}, {"token", token}});
  ASSERT_EQ(code, "ok");
  EXPECT_EQ(Ask(*lost, "user.login", LoginOf(restored)).second["id"], credentials["id"]);
  // The second try comes from a new connection, so the refusal follows from the used token and not
  // from the state of the first session.
  EXPECT_EQ(CodeOf(*Connect(), "auth.restore", {{"ckey", kKey}, {"token", token}}), "wrongToken");
}

TEST(Sites, ServeNothingOutsideTheirFolder) {
  const support::TempDir root;
  const support::TempDir outside;
  base::WriteFile(root / "trux/5-9b/images.json", R"({"count":1})");
  base::WriteFile(outside / "secret.txt", "secret");
  // The link's own path lies inside the root while its target doesn't, so checking the text of the
  // path alone would miss it.
  std::filesystem::create_symlink(outside.Path(), root / "trux/away");
  const Site site = FolderSite(root.Path());
  const auto statusOf = [&](std::string path) { return site({"GET", path, "", ""}).status; };
  EXPECT_EQ(statusOf("/trux/5-9b/images.json"), 200);
  EXPECT_EQ(site({"GET", "/trux/5-9b/images.json", "", ""}).body, R"({"count":1})");
  const std::string name = outside.Path().filename().string();
  // The paths climb with plain dots, encoded dots and encoded slashes. Decoded, "/trux/%2e%2e/../"
  // goes up from "trux" to the root and then to its parent. The rest try the link, an encoded null
  // after a real name, a folder and an absolute path.
  for (const std::string& path : std::vector<std::string>{
           "/../" + name + "/secret.txt", "/trux/%2e%2e/../" + name + "/secret.txt",
           "/trux/..%2F..%2F" + name + "%2Fsecret.txt", "/trux/away/secret.txt",
           "/trux/5-9b/images.json%00", "/trux", "//etc/passwd"}) {
    EXPECT_EQ(statusOf(path), 404) << path;
  }
  // The file exists, so the 405 is about the method alone.
  EXPECT_EQ(site({"POST", "/trux/5-9b/images.json", "", ""}).status, 405);
}

}  // namespace
}  // namespace local
