/*
 * Runs the table loader against a cache directory, built-in assets and a scripted web host, and
 * checks which source a table comes from and what is cached, logged and tracked. Versions are
 * settled first, from version.json on the web or the built-in quarn_tables.json, and table files
 * are then sought under names made of version and table. The fixture's Load starts a fresh set
 * with one table and returns the name in row 1, which tells the source of the file. Later tests
 * catch a load midway to check timeouts, retries, restarts and the destruction of the set.
 */
#include <gmock/gmock.h>

#include "backend/api/tables/api_tables.h"
#include "backend/api/tables/badges_table.h"
#include "backend/core/config/config.h"
#include "backend/core/engine/engine_services.h"
#include "base/compression.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/net/scripted_http.h"

namespace Tavro::Quarn {
namespace {

using namespace std::chrono_literals;
using support::ScriptedHttp;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Location = QuarnTable<>::LoadingLocation;
using Versioning = TablesConfig::VersionsResolution;

std::string Gzip(std::string_view text) {
  return std::string(base::AsText(base::Gzip(base::AsBytes(text))));
}

// A table of one row, whose name tells which file it came from.
std::string TableFile(std::string_view origin) {
  // Doubled braces are literal braces to fmt; the single pair takes the origin.
  return Gzip(fmt::format(R"({{"list": [{{"id": 1, "name": "{}"}}]}})", origin));
}

std::string VersionList(std::string_view name, int version) {
  return fmt::format(R"({{"tables": [{{"name": "{}", "version": {}}}]}})", name, version);
}

// Collects what the loader reports. Events are told apart by their "event_type" property, not by
// the name they are tracked under.
struct Analytics : base::Trackable, IQuarnCommunicatorAnalyticsTracker {
  bool IsInitialized() const override { return true; }
  void SetUserId(const std::string&) override {}
  void SetUserProperty(const std::string&, const std::string&) override {}
  bool CheckErrorCodeTracking(const std::string&, const std::string&) override { return false; }
  void TrackEvent(const std::string&, const base::Map& properties) override {
    events.push_back(base::ToText(properties["event_type"]));
  }
  void TrackError(const std::string& name, const std::exception_ptr&,
                  const std::optional<base::Map>&) override {
    errors.push_back(name);
  }

  std::vector<std::string> events;
  std::vector<std::string> errors;
};

// Registers badge tables under any name, so that one row type serves for a set of many tables.
struct TableSet : Api::QuarnApiTables {
  auto Add(std::string name) { return RegisterTable<QuarnTableBadgesItem>(std::move(name)); }
};

class TablesLoading : public testing::Test {
 protected:
  TablesLoading() {
    // The assets path is set before the restart, and the tracker after the services that hold it
    // have been initialised.
    game.host.assetsPath = assets.Path();
    game.Restart();
    QuarnServices::Initialize(std::make_shared<Engine::EngineQuarnServicesFactory>());
    QuarnServices::Analytics()->SetTracker(&analytics);
    UseBases({web.Url("/a")});
    // An empty list by default, so that a test which does not care about built-in versions still
    // has one that can be read.
    BuiltIn("quarn_tables.json", R"({"tables": []})");
    tables.emplace();
  }

  // An empty list leaves no address to ask, which makes the version request fail without reaching
  // the web.
  static void UseBases(base::List bases) { TablesConfig::Init({{"tables_path", bases}}); }
  void BuiltIn(const char* file, std::string_view content) {
    base::WriteFile(assets / "builtin" / file, content);
  }
  static void Cached(const char* file, std::string_view content) {
    base::WriteFile(TablesLoader::GetCacheDirectoryPath() / file, content);
  }
  static std::vector<std::string> Cache() {
    std::vector<std::string> names;
    for (const auto& path : base::ListFiles(TablesLoader::GetCacheDirectoryPath())) {
      names.push_back(path.filename());
    }
    return names;
  }

  // Loads one table in a set of its own, and gives where its row came from.
  std::string Load(const char* name = "badges") {
    // A set that has loaded does not load again, so each call needs a new one.
    tables.emplace();
    table = tables->Add(name);
    game.Await(tables->Load());
    game.Settle();
    // Expects a row with id 1, so a file that loads must contain one.
    return tables->Loaded() ? (*table)[1]->name : "nowhere";
  }

  // Members are destroyed in reverse order, so the tables and the game go before the tracker, the
  // assets and the web host they work with.
  ScriptedHttp web;
  support::TempDir assets;
  Analytics analytics;
  support::TestEngine game;
  std::optional<TableSet> tables;
  std::shared_ptr<const QuarnTable<QuarnTableBadgesItem>> table;
};

TEST_F(TablesLoading, TakesTheCacheThenTheBuiltInCopyThenTheWeb) {
  // The web and the cache use the table's name as given, while the built-in file is found under
  // its lower-case name.
  web.On("/a/version.json", {.body = VersionList("Badges", 5)});
  web.On("/a/5_Badges.json.gz", {.body = TableFile("web")});
  BuiltIn("5_badges.jsongz", TableFile("app"));
  Cached("5_Badges.json.gz", TableFile("cache"));
  EXPECT_EQ(Load("Badges"), "cache");
  EXPECT_EQ(table->LoadedFrom(), Location::Cache);

  // Removing the winning copy lets the next source show; the web is asked for the file only when
  // both local copies are gone.
  base::RemoveFile(TablesLoader::GetCachePath("Badges", 5));
  EXPECT_EQ(Load("Badges"), "app");
  EXPECT_EQ(table->LoadedFrom(), Location::BuiltIn);
  EXPECT_EQ(web.Count(".json.gz"), 0);

  base::RemoveFile(assets / "builtin/5_badges.jsongz");
  EXPECT_EQ(Load("Badges"), "web");
  EXPECT_EQ(table->LoadedFrom(), Location::Network);
  // The download is cached byte for byte, still compressed.
  EXPECT_EQ(base::ReadText(TablesLoader::GetCachePath("Badges", 5)), TableFile("web"));
  EXPECT_THAT(analytics.events, testing::Each("TablesLoader - Loaded"));
}

TEST_F(TablesLoading, ABadFileFailsItsSourceAndGivesWayInTheCache) {
  web.On("/a/version.json", {.body = VersionList("badges", 5)});
  web.On("/a/5_badges.json.gz", {.body = TableFile("web")});
  // Its id is 2 and not 1, so a row that leaks from a bad file into the table can be told from the
  // good one. The cases are plain text, a cut-off archive, compressed text that is no JSON, a bad
  // id after a good row, and a size past the inflation limit.
  const std::string stray = R"({"list": [{"id": 2}]})";
  for (const std::string& bad : {
           stray,
           Gzip(stray).substr(0, 20),
           Gzip("not JSON"),
           Gzip(R"({"list": [{"id": 2}, {"id": []}]})"),
           Gzip(stray + std::string(base::kMaxInflatedSize, ' ')),
       }) {
    // Written anew in each pass, because the pass before put the web's copy in the cache.
    Cached("5_badges.json.gz", bad);
    BuiltIn("5_badges.jsongz", bad);
    EXPECT_EQ(Load(), "web");
    EXPECT_FALSE(table->ContainsKey(2));
    // The bad cached file has been replaced, so the next load will not stumble over it again.
    EXPECT_EQ(base::ReadText(TablesLoader::GetCachePath("badges", 5)), TableFile("web"));
  }
}

TEST_F(TablesLoading, AFileMayOpenWithAByteOrderMark) {
  // The web has no version.json here, so this list decides the version.
  BuiltIn("quarn_tables.json", VersionList("badges", 1));
  BuiltIn("1_badges.jsongz", Gzip("\xEF\xBB\xBF"
                                  R"({"list": [{"id": 1, "name": "app"}]})"));
  EXPECT_EQ(Load(), "app");
}

TEST_F(TablesLoading, AnUnknownVersionTakesWhatThereIsOfThatVeryTable) {
  web.On("/a/version.json", {.body = R"({"tables": []})"});
  web.On("/a/0_badges.json.gz", {.body = TableFile("web")});
  // These names merely end like the wanted one or have no number in front, and must not be taken
  // for versions of "badges".
  Cached("3_userbadges.json.gz", TableFile("other"));
  Cached("4_user_badges.json.gz", TableFile("other"));
  Cached("new_badges.json.gz", TableFile("other"));
  EXPECT_EQ(Load(), "web");
  // An unknown version is requested, and cached, as 0.
  EXPECT_THAT(Cache(), Contains("0_badges.json.gz"));

  // Version 0 is still in the cache, yet the built-in copy with version 2 is taken.
  BuiltIn("quarn_tables.json", VersionList("badges", 2));
  BuiltIn("2_badges.jsongz", TableFile("app"));
  EXPECT_EQ(Load(), "app");

  // Versions compare as numbers: 10 beats 9, although as text "9" would come last.
  Cached("9_badges.json.gz", TableFile("9"));
  Cached("10_badges.json.gz", TableFile("10"));
  EXPECT_EQ(Load(), "10");
}

TEST_F(TablesLoading, CleansTheCacheOfOtherVersions) {
  BuiltIn("quarn_tables.json", VersionList("badges", 3));
  // Each file holds its own name, so the row shows which one was loaded. The capital in 2_Badges
  // checks that the comparison with the built-in version 3 ignores case.
  for (const char* file : {"2_Badges.json.gz", "3_badges.json.gz", "5_badges.json.gz",
                           "x_badges.json.gz", "1_gone.json.gz", "stray.json.gz", "notes.txt"}) {
    Cached(file, TableFile(file));
  }
  // With no table there are no versions, so only what is older than the built-in copy goes.
  game.Await(tables->Load(true));
  EXPECT_EQ(Cache().size(), 6u);
  EXPECT_THAT(Cache(), testing::Not(Contains("2_Badges.json.gz")));
  EXPECT_THAT(web.Requests(), IsEmpty());
  EXPECT_THAT(analytics.events, ElementsAre("TablesLoader - Reset", "TablesLoader - Loaded"));

  // With version 5 known, the 3, the file of a table not in the set and the one without a version
  // are removed. A name whose prefix is no number and a file of another kind stay.
  web.On("/a/version.json", {.body = VersionList("badges", 5)});
  EXPECT_EQ(Load(), "5_badges.json.gz");
  EXPECT_THAT(Cache(), UnorderedElementsAre("5_badges.json.gz", "x_badges.json.gz", "notes.txt"));
}

TEST_F(TablesLoading, FallsBackOnTheBuiltInVersionsWhenTheListCannotBeHad) {
  // Just the first badges entry counts: the number, the version 0 and the entry without a name are
  // passed over. Its version is text and is read as 2, whereas the same form in the web's list is
  // a fault below.
  BuiltIn("quarn_tables.json", R"({"tables": [7, {"name": "badges", "version": "2"},
      {"name": "badges", "version": 0}, {"version": 4}]})");
  BuiltIn("2_badges.jsongz", TableFile("app"));
  // Tells failures worth repeating from final ones: a 404, a hang-up and a "tables" that is no
  // list end after one try, the rest after three. The lines are matched letter for letter against
  // the log.
  const struct {
    ScriptedHttp::Answer answer;
    int tries;
    const char* line;
  } cases[] = {
      {{.status = 404}, 1, "LoadVersion StatusCode = NotFound - will not rety"},
      {{.status = 503}, 3, "LoadVersion (2) http"},
      {{.body = R"({"tables": 1})"}, 1, "Faield to prase versions json"},
      {{.body = "<html>"}, 3, "LoadVersion - Exception"},
      {{.body = "{}"}, 3, "LoadVersion - Exception"},
      {{.body = R"({"tables": [{"name": "badges", "version": "5"}]})"}, 3, "- Exception"},
      {{.fault = ScriptedHttp::Fault::Hangup}, 1, "network is unreachable - will not rety"},
  };
  for (const auto& [answer, tries, line] : cases) {
    SCOPED_TRACE(line);
    game.log.Clear();
    analytics.events.clear();
    web.On("/a/version.json", answer);
    EXPECT_EQ(Load(), "app");
    EXPECT_EQ(game.log.Count("LoadVersion ("), tries);
    EXPECT_TRUE(game.log.Has(line));
    EXPECT_THAT(analytics.events, Contains("Tables - LoadVersion Failed"));
  }

  game.log.Clear();
  // Without an address the request fails before it is sent, and that also counts as a failure to
  // repeat.
  UseBases({});
  EXPECT_EQ(Load(), "app");
  EXPECT_EQ(game.log.Count("LoadVersion - Exception"), 3);
}

TEST_F(TablesLoading, TablesComeFromTheBaseThatGaveTheVersions) {
  UseBases({web.Url("/a"), web.Url("/b"), web.Url("/c")});
  // The failure moves the search on to /b, and the table is then fetched from there and not from
  // /a.
  web.On("/a/version.json", {.status = 500});
  web.On("/b/version.json", {.body = VersionList("badges", 5)});
  web.On("/b/5_badges.json.gz", {.body = TableFile("b")});
  EXPECT_EQ(Load(), "b");

  EXPECT_EQ(web.Count("/c/"), 0);
  // The second load reaches /c, so it does not begin at /a again, where the search would have
  // ended at /b.
  Load();
  EXPECT_EQ(web.Count("/c/version.json"), 1);
}

TEST_F(TablesLoading, GivesUpOnAHostThatNeverAnswers) {
  // The silent transfers do not end by themselves, so the game must not wait for them.
  game.waitsForTransfers = false;
  web.Otherwise(
      [](const auto&) { return ScriptedHttp::Answer{.fault = ScriptedHttp::Fault::Silence}; });
  // Rules out a second pass with the built-in versions, which would add to the counts below.
  TablesConfig::SetVersioning(Versioning::ForceExternal);
  // Taken before the load starts. The bound below comes to 13.2 seconds: 12 of waiting and 1.2 of
  // pauses.
  const base::Duration start = base::Now();
  tables->Add("badges");
  const base::TaskHandle load = base::Spawn(tables->Load());
  ASSERT_TRUE(game.RunUntilPeer([&] { return load.IsDone(); }));
  EXPECT_EQ(game.log.Count("LoadVersion ("), 3);
  EXPECT_EQ(game.log.Count("Failed to load table - badges   (timeout)"), 3);
  // Three tries of one second and three of three, with the pauses between them.
  EXPECT_GE(base::Now() - start, 4s + 9200ms);
}

TEST_F(TablesLoading, AVersionRequestCutShortByAStopIsNotTriedAgain) {
  game.waitsForTransfers = false;
  web.On("/a/version.json", {.fault = ScriptedHttp::Fault::Silence});
  tables->Add("badges");
  const base::TaskHandle first = base::Spawn(tables->Load());
  // Waits until the server holds the request, so that the stop hits it in flight and not before it
  // was sent.
  ASSERT_TRUE(game.RunUntilPeer([&] { return web.Held() == 1; }));
  // Leaves the second load no address, so the one logged line with this URL must come from the
  // first.
  UseBases({});
  game.Await(tables->Load(true));
  EXPECT_TRUE(first.IsDone());
  EXPECT_EQ(game.log.Count("LoadVersion - TaskCanceled"), 1);
  EXPECT_EQ(game.log.Count("LoadVersion task canceled"), 1);
  EXPECT_EQ(game.log.Count(web.Url("/a/version.json")), 1);
}

TEST_F(TablesLoading, AFailedPassIsRepeatedWithTheBuiltInVersionsAsTheModeAllows) {
  web.On("/a/version.json", {.body = VersionList("badges", 5)});
  BuiltIn("quarn_tables.json", VersionList("badges", 2));
  BuiltIn("2_badges.jsongz", TableFile("app"));
  Cached("4_badges.json.gz", TableFile("cache"));
  // Version 5 is tried three times, then the pass is repeated with the built-in version 2. The
  // cached 4 is newer than that but is neither used nor removed.
  EXPECT_EQ(Load(), "app");
  EXPECT_EQ(game.log.Count("Failed to load table - badges   (loader failed) - 404 NotFound"), 3);
  EXPECT_THAT(analytics.errors, ElementsAre("Tables - Failed to load table 'badges'"));
  EXPECT_THAT(Cache(), ElementsAre("4_badges.json.gz"));

  TablesConfig::SetVersioning(Versioning::ForceExternal);
  // The download succeeds but cannot be parsed; it is tried three times too and must not be left
  // in the cache. In this mode no built-in pass follows, so the load fails.
  web.On("/a/5_badges.json.gz", {.body = "not gzip"});
  EXPECT_EQ(Load(), "nowhere");
  EXPECT_EQ(game.log.Count("Failed to parse table - badges"), 3);
  EXPECT_EQ(analytics.events.back(), "TablesLoader - Failed");
  EXPECT_THAT(Cache(), ElementsAre("4_badges.json.gz"));

  TablesConfig::SetVersioning(Versioning::ForceBuiltIn);
  // Noted beforehand, since the web has been used by the earlier loads and its count must not
  // grow.
  const std::size_t requests = web.Requests().size();
  EXPECT_EQ(Load(), "app");
  EXPECT_EQ(web.Requests().size(), requests);
}

TEST_F(TablesLoading, FourTablesLoadAtATimeAndTheFirstFailureStopsTheRest) {
  // The built-in list names none of the tables, so they are sought on the web, which has no answer
  // scripted for them.
  TablesConfig::SetVersioning(Versioning::ForceBuiltIn);
  for (int i = 0; i < 10; ++i) tables->Add(fmt::format("t{}", i));
  game.Await(tables->Load());
  EXPECT_FALSE(tables->Loaded());
  // The first failure ends the load before a fifth table gets its turn, and it is reported once
  // for the whole set.
  EXPECT_EQ(game.log.Count("LoadTask start"), 4);
  EXPECT_EQ(game.log.Count("Loading failed: "), 1);
  EXPECT_EQ(analytics.errors.size(), 1u);
  // Those that were still waiting for their turn did not try.
  for (int i = 0; i < 10; ++i) {
    const std::string name = fmt::format("t{}", i);
    // Up to four tables did start and may have logged failures of their own.
    if (game.log.Has("LoadTask start - " + name)) continue;
    EXPECT_FALSE(game.log.Has("Failed to load table - " + name + " ")) << name;
  }

  web.Otherwise([](const auto&) { return ScriptedHttp::Answer{.body = TableFile("web")}; });
  // A failed load is not kept as a result: a plain call starts a new one.
  game.Await(tables->Load());
  EXPECT_TRUE(tables->Loaded());
}

TEST_F(TablesLoading, CallersShareOneLoad) {
  web.On("/a/version.json", {.body = VersionList("badges", 5)});
  BuiltIn("5_badges.jsongz", TableFile("app"));
  tables->Add("badges");
  // The second call joins this load while it runs, and the third finds the set loaded; one version
  // request proves both.
  const base::TaskHandle first = base::Spawn(tables->Load());
  game.Await(tables->Load());
  EXPECT_TRUE(first.IsDone());
  game.Await(tables->Load());
  EXPECT_EQ(web.Count("version.json"), 1);
}

// Catches the first load once while it waits to repeat the version request and once while it waits
// to repeat the table, then restarts it. The stopped load must not report a failure or disturb the
// new one.
TEST_F(TablesLoading, AStoppedLoadLeavesItsSuccessorAlone) {
  for (const char* moment : {"LoadVersion (0)", "Loading table http"}) {
    SCOPED_TRACE(moment);
    game.log.Clear();
    // The pass before cached this file; left there, it would be used and the web would never be
    // asked for the table.
    base::RemoveFile(TablesLoader::GetCachePath("badges", 5));
    // The first load is caught in the pause before a retry.
    const bool atVersions = std::string_view(moment).starts_with("LoadVersion");
    web.On("/a/version.json", {.body = atVersions ? "<html>" : VersionList("badges", 5)});
    web.On("/a/5_badges.json.gz", {.status = 500});
    tables.emplace();
    tables->Add("badges");
    const base::TaskHandle first = base::Spawn(tables->Load());
    ASSERT_TRUE(game.RunUntil([&] { return game.log.Has(moment); }));
    // Lets the failed try run out, so that the load rests in its pause when it is stopped.
    game.Settle();

    web.On("/a/version.json", {.body = VersionList("badges", 5)});
    web.On("/a/5_badges.json.gz", {.body = TableFile("web")});
    game.Await(tables->Load(true));
    EXPECT_TRUE(tables->Loaded());
    EXPECT_TRUE(first.IsDone());
    // A late failure from the stopped load would stand last in place of this.
    EXPECT_EQ(analytics.events.back(), "TablesLoader - Loaded");
    EXPECT_THAT(analytics.errors, IsEmpty());
  }
}

TEST_F(TablesLoading, ALoadEndsWithItsSet) {
  web.On("/a/version.json", {.body = VersionList("badges", 5)});
  // Six tables are more than load at a time, so the set is destroyed with some tables in progress
  // and others waiting for a turn.
  for (int i = 0; i < 6; ++i) tables->Add(fmt::format("t{}", i));
  const base::TaskHandle caller = base::Spawn(tables->Load());
  ASSERT_TRUE(game.RunUntil([&] { return game.log.Has("Loading table http"); }));
  tables.reset();
  // Gives a surviving retry the time to show itself in the log.
  game.Advance(1s);
  EXPECT_TRUE(caller.IsDone());
  EXPECT_FALSE(game.log.Has("Retry #"));
}

// The failure to read the list is remembered by the set, so mending the file does not help until a
// load is forced.
TEST_F(TablesLoading, ABrokenBuiltInListFailsEveryLoadUntilARestart) {
  BuiltIn("quarn_tables.json", "{");
  EXPECT_THROW(Load(), base::FormatError);

  BuiltIn("quarn_tables.json", VersionList("badges", 2));
  BuiltIn("2_badges.jsongz", TableFile("app"));
  // Goes to the same set that Load created above, so it still meets the old failure; passing true
  // then discards that and reads the mended list.
  EXPECT_THROW(game.Await(tables->Load()), base::FormatError);
  game.Await(tables->Load(true));
  EXPECT_TRUE(tables->Loaded());
}

}  // namespace
}  // namespace Tavro::Quarn
