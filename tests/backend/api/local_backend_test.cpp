// The whole layer through the real client, against the local hosts.

#include "backend/api/managers/badges_manager.h"
#include "backend/api/managers/calendar_manager.h"
#include "backend/api/managers/logic_manager.h"
#include "base/compression.h"
#include "net/trust.h"
#include "tests/backend/api/api_fixture.h"
#include "tests/support/local/local_hosts.h"

namespace Tavro::Quarn::Api {
namespace {

using Location = QuarnTable<>::LoadingLocation;

class ThreeTables : public QuarnApiTables {
 public:
  std::vector<Location> Origins() const {
    return {_logic->LoadedFrom(), _badges->LoadedFrom(), _calendar->LoadedFrom()};
  }

 private:
  std::shared_ptr<const QuarnTable<>> _logic = RegisterTable<QuarnTableLogicItem>("Logic");
  std::shared_ptr<const QuarnTable<>> _badges = RegisterTable<QuarnTableBadgesItem>("Badges");
  std::shared_ptr<const QuarnTable<>> _calendar = RegisterTable<QuarnTableCalendarItem>("Calendar");
};

using ContextWithTables = Quarn::QuarnApiContext<QuarnApiService, ThreeTables>;

class LocalBackend : public testing::Test {
 protected:
  LocalBackend() { game.host.assetsPath = assets.Path(); }
  ~LocalBackend() override { game.Quit(); }

  template <class Context>
  Context& Launch() {
    game.Restart();
    hosts.KeepUp();
    net::TrustCertificate(hosts.Addresses().certificateFile);
    Context& context = *QuarnContext::GetInstance<Context>();
    context.Config()->Initialize(hosts.BackendConfig());
    context.Auth()->UseDefaultBindings = false;
    return context;
  }

  void LogIn(QuarnContext& context) {
    context.Communicator()->Start();
    ASSERT_TRUE(game.RunUntilPeer([&] { return context.Communicator()->LoggedIn(); }));
  }

  std::shared_ptr<UserAttributes> ReadAttributes() {
    std::shared_ptr<UserAttributes> read;
    QuarnApi::UserAttr()->GetAll([&](const std::string& errorCode, const auto& attributes) {
      EXPECT_EQ(errorCode, "ok");
      read = attributes;
    });
    EXPECT_TRUE(game.RunUntilPeer([&] { return read != nullptr; }));
    return read;
  }

  // Version 1 of each table ships inside the app, and the host has version 2.
  void PublishTables() {
    const std::pair<const char*, const char*> tables[] = {
        {"Logic", "{'list':[{'id':1,'nodes':[{'id':10,'checks':[{'type':'timer','value':5}]}]}]}"},
        {"Badges", "{'list':[{'id':1,'name':'Finder'}]}"},
        {"Calendar", "{'list':[{'id':1,'stringID':'summer','endDate':1749989400}]}"},
    };
    const base::Path site = hosts.folder / "tables/lookalike";
    base::List published;
    base::List builtIn;
    for (const auto& [name, json] : tables) {
      const base::Bytes file = base::Gzip(base::AsBytes(base::ToJson(Json(json))));
      base::WriteFile(site / fmt::format("2_{}.json.gz", name), file);
      published.Add(base::Map{{"name", name}, {"version", 2}});
      base::WriteFile(assets / fmt::format("builtin/1_{}.jsongz", base::ToLower(name)), file);
      builtIn.Add(base::Map{{"name", base::ToLower(name)}, {"version", 1}});
    }
    base::WriteFile(site / "version.json", base::ToJson(base::Map{{"tables", published}}));
    base::WriteFile(assets / "builtin/quarn_tables.json",
                    base::ToJson(base::Map{{"tables", builtIn}}));
  }

  // Connecting is what starts the load.
  std::vector<Location> LoadTablesInANewRun() {
    auto& context = Launch<ContextWithTables>();
    LogIn(context);
    EXPECT_TRUE(game.RunUntil([&] { return context.Tables()->Loaded(); }));
    game.Settle();
    EXPECT_TRUE(context.CalendarManager()->IsEventActive("summer"));
    return context.Tables()->Origins();
  }

  support::TempDir assets;
  support::TestEngine game;
  support::LocalHosts hosts{game.clock};
};

TEST_F(LocalBackend, AttributesAreWrittenInBatchesAndReadBackInTheNextRun) {
  LogIn(Launch<QuarnApiContext>());
  auto attributes = ReadAttributes();
  const int registered = attributes->regTS();
  EXPECT_GE(registered, 1'749'988'800);

  const Recorder heard;
  for (const int level : {1, 2, 3}) attributes->currentLevel().SetValue(level);
  attributes->currentLevel().SetValue(4, heard);
  attributes->levelsData().SetValue("first");
  attributes->levelsData().SetValue("saved", heard);
  EXPECT_NE(hosts.Attribute(1, "currentLevel"), base::Value(4));
  ASSERT_TRUE(game.RunUntilPeer([&] { return heard.calls->size() == 2; }));
  EXPECT_THAT(heard.Take(), testing::Each(testing::StartsWith("['ok'")));
  attributes = nullptr;

  LogIn(Launch<QuarnApiContext>());
  attributes = ReadAttributes();
  EXPECT_EQ(attributes->currentLevel(), 4);
  EXPECT_EQ(attributes->levelsData().ToString(), "saved");
  EXPECT_EQ(attributes->regTS(), registered);
  EXPECT_FALSE(attributes->facebookBlob().Value());
}

TEST_F(LocalBackend, TablesComeFromTheHostThenTheCacheThenTheApp) {
  PublishTables();
  EXPECT_THAT(LoadTablesInANewRun(), testing::Each(Location::Network));
  EXPECT_THAT(LoadTablesInANewRun(), testing::Each(Location::Cache));

  hosts.Close(local::Host::Config);
  std::filesystem::remove_all(TablesLoader::GetCacheDirectoryPath());
  EXPECT_THAT(LoadTablesInANewRun(), testing::Each(Location::BuiltIn));
}

// The local backend has no badges or logic trees, so a script plays the server here.
TEST_F(LocalBackend, TheContextsManagersFollowAnswersPushesAndTimers) {
  PublishTables();
  auto& context = Launch<ContextWithTables>();
  support::ScriptedBackend server;
  server.On("logic.get", {.data = AsMap(Json("{'logic':[{'node':{'id':10}}]}"))});
  server.On("badgeV2.get", {.data = AsMap(Json("{'list':[{'id':1}]}"))});
  const auto logic = context.LogicManager();
  const auto badges = context.BadgesManager();
  const auto calendar = context.CalendarManager();

  logic->RequestLogicGet();
  badges->Get();
  context.Communicator()->Start();
  ASSERT_TRUE(game.RunUntil([&] { return logic->GetNodeById(10) && badges->TryGetBadge(1); }));
  server.Push("badgeV2.level", QuarnObject{{"id", 1}, {"level", 2}});
  game.Advance(3s);
  EXPECT_EQ(badges->Badges().at(0).level, 2);
  EXPECT_EQ(server.Count("logic.get"), 1);
  game.Advance(1s);
  EXPECT_EQ(server.Count("logic.get"), 2);

  EXPECT_TRUE(calendar->IsEventActive("summer"));
  context.Dispose();
  EXPECT_FALSE(calendar->IsEventActive("summer"));
  EXPECT_TRUE(logic->Nodes().Empty());
  EXPECT_NE(QuarnContext::GetInstance<ContextWithTables>()->LogicManager(), logic);
}

}  // namespace
}  // namespace Tavro::Quarn::Api
