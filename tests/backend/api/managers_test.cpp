#include "backend/api/managers/badges_manager.h"
#include "backend/api/managers/logic_manager.h"
#include "tests/backend/api/api_fixture.h"

namespace Tavro::Quarn::Api {
namespace {

// A manager on the default context's connection, with a table that the test fills.
template <class Manager, class TItem>
class ManagerFixture : public ApiFixture {
 protected:
  ManagerFixture() { server.LogIn(game, QuarnApi::Context()); }

  void LoadTable(std::string_view json) {
    Tables::QuarnTableParser::Parse(Tables::WrapperType::Of<QuarnTableItemsListWrapper<TItem>>(),
                                    table->GetItems(), base::ToJson(Json(json)));
    table->MarkLoaded(QuarnTable<>::LoadingLocation::BuiltIn);
  }

  std::shared_ptr<QuarnTable<TItem>> table = std::make_shared<QuarnTable<TItem>>();
  Manager manager{QuarnApi::Context().Communicator(),
                  std::bind_front(&QuarnContext::CreateRequest, &QuarnApi::Context()), table};
};

class Badges : public ManagerFixture<BadgesManager, QuarnTableBadgesItem> {
 protected:
  Badges() {
    manager.BadgesUpdated += [this](const auto& badges) { heard("list", badges.size()); };
    manager.BadgeLevel += [this](const UserBadge& badge) { heard("level", badge.level); };
    manager.BadgeProgress += [this](const UserBadge& badge) { heard("progress", badge); };
  }
};

TEST_F(Badges, MessagesWaitForTheTableAndKeepTheirOrder) {
  Push("badgeV2.get", "{'list':[{'id':1},{'id':2}]}");
  Push("badgeV2.level", "{'id':2,'level':3}");
  game.Advance(250ms);
  LoadTable("{}");
  EXPECT_THAT(heard.Take(), IsEmpty());
  game.Advance(50ms);
  EXPECT_THAT(heard.Take(), ElementsAre("['list',2]", "['level',3]"));
}

TEST_F(Badges, AHeldMessageThatCannotBeHandledCostsNoOther) {
  Push("badgeV2.get", "{'list':[{'id':1},7]}");
  Push("badgeV2.get", "{'list':[{'id':1}]}");
  Push("badgeV2.level", "null");
  Push("badgeV2.level", "{'id':1,'level':3}");
  LoadTable("{}");
  game.Advance(100ms);
  EXPECT_EQ(game.log.Count("The value is not a map"), 1);
  EXPECT_EQ(game.log.Count("The message's data"), 1);
  EXPECT_THAT(heard.Take(), ElementsAre("['list',1]", "['level',3]"));
}

TEST_F(Badges, HeldMessagesGoWithTheCommunicator) {
  Push("badgeV2.get", "{'list':[{'id':1}]}");
  QuarnApi::Context().Dispose();
  LoadTable("{}");
  game.Advance(1s);
  EXPECT_THAT(heard.Take(), IsEmpty());
}

TEST_F(Badges, APushRewritesTheWholeBadge) {
  LoadTable("{}");
  const std::string badge = "{'id':1,'stringID':'s','level':2,'progress':3,'start':4,'target':5}";
  Push("badgeV2.get", "{'list':[" + badge + "]}");
  EXPECT_EQ(Show(manager.TryGetBadge(1).value().ConvertToQuarnObject()), badge);
  EXPECT_EQ(manager.TryGetBadge(1).value().currentValue, 3);
  EXPECT_FALSE(manager.TryGetBadge(2));

  Push("badgeV2.level", "{'id':2}");
  Push("badgeV2.progress", "{'id':1,'progress':9}");
  EXPECT_THAT(
      heard.Take(),
      ElementsAre(
          "['list',1]",
          "['progress',{'id':1,'stringID':'','level':0,'progress':9,'start':0,'target':0}]"));
}

TEST_F(Badges, CallbacksWaitForTheNextSoundAnswer) {
  LoadTable("{}");
  manager.Get([&](const std::string&, const auto&) {
    heard("first");
    manager.Get([&](const std::string&, const auto& badges) { heard("again", badges.size()); });
  });
  Answer("badgeV2.get", "{'list':[{'id':1}]}", "busy");
  manager.Get([&](const std::string&, const auto&) { heard("second"); });
  Answer("badgeV2.get", "{'list':[{'id':1},2]}");
  EXPECT_TRUE(game.log.Has("Error in the handler"));
  EXPECT_THAT(heard.Take(), IsEmpty());

  Push("badgeV2.get", "{'list':[{'id':1},{'id':2}]}");
  EXPECT_THAT(heard.Take(), ElementsAre("['list',2]", "['first']", "['second']"));
  Answer("badgeV2.get", "{}");
  EXPECT_THAT(heard.Take(), ElementsAre("['again',2]"));
}

class Logic : public ManagerFixture<LogicManager, QuarnTableLogicItem> {
 protected:
  Logic() {
    LoadTable(R"({'list':[
        {'id':1,'stringID':'quest','tags':['main','shared'],'nodes':[
          {'id':10,'name':'collect','results':[{'type':'item'}],
           'vars':[{'type':'condCounter','name':'stars','condValue':0.5}],
           'checks':[{'type':'counter','name':'stars'}]},
          {'id':11}]},
        {'id':2,'tags':['shared'],'nodes':[{'id':20,'checks':[{'type':'timeout','value':60}]}]}]})");
    manager.LogicUpdated += [this](const LogicManager::NodeMap& nodes) {
      std::vector<int> ids;
      for (const auto& [id, node] : nodes) ids.push_back(id);
      heard(ids);
    };
  }

  void Report(std::initializer_list<const char*> nodes) {
    base::List trees{3, Json("{'node':4}")};
    for (const char* node : nodes) trees.Add(base::Map{{"node", Json(node)}});
    Push("logic.get", Show(base::Map{{"logic", trees}}));
  }

  // How many refreshes were asked for since the last call. Each is answered, with a failure.
  int TakeRefreshes() {
    const auto count = static_cast<int>(Sent("logic.get").size());
    if (count > 0) Answer("logic.get", "{}", "busy");
    server.ClearRequests();
    return count;
  }
};

TEST_F(Logic, JoinsReportedNodesWithTheirRows) {
  Report({"{'id':10,'vars':[{'name':'stars','value':2,'maxValue':5},{'name':'x'},{'type':'y'}]}",
          "{'id':20}", "{'id':99,'vars':[]}"});
  EXPECT_THAT(heard.Take(), ElementsAre("[[10,20,99]]"));

  const auto collect = manager.GetNodeById(10);
  EXPECT_EQ(manager.GetNodeByName("collect"), collect);
  EXPECT_EQ(manager.GetNodeByTreeStringID("quest"), collect);
  EXPECT_EQ(manager.GetNodeByTag("main"), collect);
  EXPECT_TRUE(collect->HasCheckType("counter") && collect->HasCheckName("stars"));
  EXPECT_EQ(collect->results().size(), 1u);
  ASSERT_EQ(collect->vars->size(), 1u);
  const QuarnLogicNodeVar& stars = collect->vars->front();
  EXPECT_EQ(Show(base::List{stars.name(), stars.value, stars.maxValue, stars.condValue()}),
            "['stars',2,5,0.5]");

  const auto timed = manager.GetNodeByTreeId(2);
  EXPECT_EQ(manager.GetNodeByTag("shared"), timed);
  EXPECT_TRUE(timed->isTimeout);
  EXPECT_EQ(timed->vars, nullptr);

  EXPECT_TRUE(game.log.Has("Table node not found. id = 99"));
  EXPECT_FALSE(manager.GetNodeById(99)->vars || manager.GetNodeById(99)->HasCheckType("counter"));
}

TEST_F(Logic, LaterAnswersMergeIntoTheNodes) {
  Report({"{'id':10}", "{'id':20}"});
  const auto timed = manager.GetNodeById(20);
  game.Advance(10s);
  // The first tick comes at once.
  EXPECT_EQ(timed->timeleft, 49);

  Report({"{'id':0}", "{'id':20}", "{'id':11}"});
  EXPECT_EQ(manager.GetNodeById(20), timed);
  EXPECT_EQ(timed->timeleft, 49);
  EXPECT_EQ(manager.GetNodeByTag("shared")->id, 11);

  Report({"{'id':20,'vars':[{'type':'timeout','value':7}]}"});
  EXPECT_EQ(timed->timeleft, 7);
  EXPECT_EQ(manager.GetNodeByTag("main"), nullptr);

  Push("logic.get", "{}");
  EXPECT_THAT(heard.Take(), ElementsAre("[[10,20]]", "[[20,11]]", "[[20]]", "[[]]"));
}

TEST_F(Logic, AFaultyAnswerRaisesNothing) {
  Report({"{'id':10}", "{'id':10}"});
  Report({"{'id':20}", "{'id':11,'vars':[null]}"});
  Push("logic.get", "null");
  EXPECT_EQ(game.log.Count("Error in the handler"), 2);
  EXPECT_EQ(manager.Nodes().Count(), 1u);
  EXPECT_TRUE(manager.GetNodeById(10));
  EXPECT_THAT(heard.Take(), IsEmpty());
}

TEST_F(Logic, ATimerThatRunsOutForcesARefresh) {
  Report({"{'id':10}", "{'id':20,'vars':[{'type':'timeout','value':100}]}"});
  // Frames that do not divide a second must not slow the count.
  game.Advance(98'900ms, 300ms);
  EXPECT_EQ(TakeRefreshes(), 0);
  game.Advance(100ms);
  EXPECT_EQ(TakeRefreshes(), 1);
  game.Advance(5s);
  EXPECT_EQ(TakeRefreshes(), 0);
  EXPECT_EQ(manager.GetNodeById(10)->timeleft, -1);

  heard.Take();
  Report({"{'id':20,'vars':[{'type':'timeout','value':0}]}"});
  EXPECT_EQ(TakeRefreshes(), 1);
  EXPECT_THAT(heard.Take(), IsEmpty());

  Report({"{'id':20,'vars':[{'type':'timeout','value':2}]}"});
  manager.Dispose();
  game.Advance(5s);
  EXPECT_EQ(TakeRefreshes(), 0);
  EXPECT_TRUE(manager.Nodes().Empty());
}

TEST_F(Logic, UnforcedRefreshesWaitForTheAnswerOrThirtySeconds) {
  QuarnApi::Context().Communicator()->MergeableRequestTypes.clear();
  manager.RequestLogicGet();
  game.Advance(29s);
  manager.RequestLogicGet();
  EXPECT_THAT(Sent("logic.get"), ElementsAre("{'noDump':false}"));
  game.Advance(1s);
  manager.RequestLogicGet();
  manager.RequestLogicGet(true);
  EXPECT_EQ(TakeRefreshes(), 3);

  manager.RequestLogicGet();
  manager.IncVar("stars");
  manager.RequestLogicGet();
  EXPECT_EQ(TakeRefreshes(), 2);
}

TEST_F(Logic, FollowsProgressAndExits) {
  Report({"{'id':10,'vars':[{'name':'stars','value':2,'maxValue':5}]}"});
  heard.Take();
  manager.NodeProgress += [&](const LogicNode& node, const QuarnLogicNodeVar& var, int old) {
    heard(node.id, var.value, var.maxValue, old);
  };
  manager.ExitNode +=
      [&](const auto& node, const auto& results) { heard(node != nullptr, results); };

  manager.IncVar(manager.GetNodeById(10), "stars");
  EXPECT_THAT(Sent("logic.incVar"), ElementsAre("{'name':'stars','treeID':1}"));
  Answer("logic.incVar", "{}", "refused");
  EXPECT_EQ(TakeRefreshes(), 1);

  Push("logic.progress", "{'id':10,'name':'stars','value':4,'oldValue':3,'maxValue':9}");
  Push("logic.progress", "{'id':10,'name':'moons','value':1}");
  Push("logic.progress", "{'id':77,'name':'stars','value':1}");
  Push("logic.exitNode", "{'id':10,'results':[{'type':'item'}]}");
  EXPECT_EQ(TakeRefreshes(), 1);
  Push("logic.exitNode", "{'id':77}");
  EXPECT_EQ(TakeRefreshes(), 1);
  EXPECT_THAT(heard.Take(), ElementsAre("[10,4,5,3]", "[true,[{'type':'item'}]]", "[false,null]"));
}

}  // namespace
}  // namespace Tavro::Quarn::Api
