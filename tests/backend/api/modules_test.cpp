/*
 * Drives the API modules against a scripted server and compares, as JSON text, what they send,
 * what their callbacks receive and what their events raise. One table of exchanges pairs a call
 * with its request body, an answer and the resulting callback arguments; the tests of argument
 * reading, of merged requests and of faulty answers draw on it. A recorder stands in for callbacks
 * and event handlers, and taking from it empties it, so a check sees just what was heard since the
 * previous one. The other tests script single modules for dropped connections, stored core values,
 * pushes and disposal.
 */
#include <set>

#include "tests/backend/api/api_fixture.h"

namespace Tavro::Quarn::Api {
namespace {

class Modules : public ApiFixture {
 protected:
  // The api member is initialised before this body runs, so the service is obtained first and the
  // context is logged in afterwards.
  Modules() { server.LogIn(game, QuarnApi::Context()); }

  // Shared ownership lets a test give up the service early, as the disposal test does, while it
  // keeps a module of it.
  std::shared_ptr<QuarnApiService> api = QuarnApi::Service();
};

// One request with its answer. The texts are plain pointers, which stay valid when an Exchange is
// copied because Exchanges fills them from string literals.
struct Exchange {
  const char* type;
  // Returns true if a request went out; a service whose factory gives no request returns false
  // instead.
  std::function<bool()> call;
  const char* body;
  const char* answer;
  // The complete argument list the callback must get, written as one JSON array in the order of
  // its parameters.
  const char* arguments;
};

// The lambdas capture the service and the recorder by reference, so both must outlive the returned
// list. Several entries may share a type, and a search by type then finds the first, so the order
// of such entries matters.
std::vector<Exchange> Exchanges(QuarnApiService& api, const Recorder& then) {
  // The entry under 'self' has an id alone, so the expected arguments also show that the fields
  // left out are read as 0 and empty text.
  const char* page =
      "{'boardID':'b','list':[{'id':1,'place':2,'score':0.5,'info':'i','customInfo':'c'}],"
      "'self':{'id':3},'timeLeft':1.5,'period':4,'startTS':5,'endTS':6}";
  const char* pageArguments =
      "['ok','b',[{'id':1,'place':2,'score':0.5,'info':'i','customInfo':'c'}],"
      "{'id':3,'place':0,'score':0.0,'info':'','customInfo':''},1.5,4,5,6]";
  // A null element is not dropped: it becomes an entry with an empty key and a null value. The
  // outer 'key' is reported by attr.setMulti alone; the other calls that use this answer ignore
  // it.
  const char* attributes = "{'data':[{'key':'a','val':[1]},null],'key':'k'}";
  const char* attributesArguments = "['ok',[{'key':'a','val':[1]},{'key':'','val':null}]]";
  // Optional arguments left empty are not sent, but an empty string is: the first attr.get sends
  // 'login':'' while the second sends just the key, dropping user 0. Required zeros are sent, as
  // in 'treeID':0. Answers are converted to the parameter's type: '8' becomes 8, the name 5
  // becomes '5', and 'many' becomes 0 for a number. In logic.get an absent node gives a default
  // one with null vars, whereas a node without vars gives an empty list. The callback of
  // logic.incVar gets the name before the status.
  return {
      {"attr.get", [&] { return api.UserAttr()->Get("k", "", "fb", 7, then); },
       "{'key':'k','login':'','provider':'fb','userID':7}",
       "{'key':'k','login':'l','provider':'p','userID':'8','val':{'a':1}}",
       "['ok','k','l','p',8,{'a':1}]"},
      {"attr.get", [&] { return api.UserAttr()->Get("k", {}, {}, 0, then); }, "{'key':'k'}", "{}",
       "['ok','','','',0,null]"},
      {"attr.set", [&] { return api.UserAttr()->Set("k", nullptr, then); },
       "{'key':'k','val':null}", "{'key':'k','val':'v'}", "['ok','k','v']"},
      {"attr.inc", [&] { return api.UserAttr()->Inc("k", 0, then); }, "{'key':'k','val':0}",
       "{'key':'k','val':3}", "['ok','k',3]"},
      {"attr.dec", [&] { return api.UserAttr()->Dec("k", 2, then); }, "{'key':'k','val':2}",
       "{'key':'k','val':'many'}", "['ok','k',0]"},
      {"attr.getMulti",
       [&] { return api.UserAttr()->GetMulti({"a", "b"}, "l", "p", "t", 7, "n", then); },
       "{'keys':['a','b'],'login':'l','provider':'p','tag':'t','userID':7,'userName':'n'}",
       "{'key':'k','login':'l','provider':'p','tag':'t','userID':7,'userName':5}",
       "['ok',[],'k','l','p','t',7,'5']"},
      {"attr.setMulti", [&] { return api.UserAttr()->SetMulti({{"a", 1, "inc"}, {}}, then); },
       "{'data':[{'key':'a','val':1,'action':'inc'},{'key':'','val':null,'action':''}]}",
       attributes, "['ok',[{'key':'a','val':[1]},{'key':'','val':null}],'k']"},
      {"attr.getPrivate", [&] { return api.UserAttr()->GetPrivate(then); }, "{}", attributes,
       attributesArguments},
      {"attr.getPublic", [&] { return api.UserAttr()->GetPublic("l", "p", 7, "n", then); },
       "{'login':'l','provider':'p','userID':7,'userName':'n'}", attributes, attributesArguments},

      {"action.run", [&] { return api.Action()->Run("a", then); }, "{'actionID':'a'}",
       "{'actionID':'b'}", "['ok','b']"},
      {"badge.get", [&] { return api.Badge()->Get(then); }, "{}",
       "{'list':[{'id':1,'stringID':'s','level':2,'count':3,'total':4,'condValue':0.5}]}",
       "['ok',[{'id':1,'stringID':'s','level':2,'count':3,'total':4,'condValue':0.5}]]"},
      {"badge.get", [&] { return api.Badge()->Get(then); }, "{}", "{'list':{'id':1}}", "['ok',[]]"},
      {"logic.get", [&] { return api.Logic()->Get(false, then); }, "{'noDump':false}",
       "{'logic':[{'id':1},{'id':2,'node':{'id':3}},{'node':{'completion':4,'vars':"
       "[{'type':'t','name':'n','value':5,'maxValue':6,'condValue':0.5}]}}]}",
       "['ok',[{'id':1,'node':{'id':0,'completion':0,'vars':null}},"
       "{'id':2,'node':{'id':3,'completion':0,'vars':[]}},{'id':0,'node':{'id':0,'completion':4,"
       "'vars':[{'type':'t','name':'n','value':5,'maxValue':6,'condValue':0.5}]}}]]"},
      {"logic.incVar", [&] { return api.Logic()->IncVar("x", 7, -1, then); },
       "{'name':'x','treeID':7,'amount':-1}", "{'name':'y'}", "['y','ok']"},
      {"logic.fail", [&] { return api.Logic()->Fail(0, then); }, "{'treeID':0}", "{}", "['ok']"},
      {"logic.confirm", [&] { return api.Logic()->Confirm(1, then); }, "{'treeID':1}", "null",
       "['ok']"},
      {"matchmaking.add", [&] { return api.Matchmaking()->Add("t", then); }, "{'typeID':'t'}", "{}",
       "['ok']"},
      {"matchmaking.remove", [&] { return api.Matchmaking()->Remove(then); }, "{}", "{}", "['ok']"},
      {"vars.getAll", [&] { return api.Vars()->GetAll(then); }, "{}", attributes,
       attributesArguments},

      {"room.join", [&] { return api.Room()->Join("t", 0, then); }, "{'typeID':'t','roomID':0}",
       "{}", "['ok']"},
      {"room.broadcast", [&] { return api.Room()->Broadcast("m", then); }, "{'msg':'m'}",
       "{'msg':'n'}", "['ok','n']"},
      {"room.event", [&] { return api.Room()->Event("a", then); }, "{'actionID':'a'}", "{}",
       "['ok']"},
      {"leaderboard.get", [&] { return api.Leaderboard()->Get("b", 1, 2, true, true, 3, then); },
       "{'boardID':'b','minPlace':1,'limit':2,'getSelf':true,'getPrev':true,'entityID':3}", page,
       pageArguments},
      {"leaderboard.getByScore",
       [&] { return api.Leaderboard()->GetByScore("b", 1, 2, 3, 4, true, false, 5, then); },
       "{'boardID':'b','minScore':1,'maxScore':2,'limit':3,'offset':4,'getSelf':true,'entityID':5}",
       page, pageArguments},
      {"leaderboard.getByScore",
       [&] { return api.Leaderboard()->GetByScore("b", 0, 0, 0, 0, false, false, 0, then); },
       "{'boardID':'b','minScore':0,'maxScore':0}", "{'self':3}",
       "['ok','',[],{'id':0,'place':0,'score':0.0,'info':'','customInfo':''},0.0,0,0,0]"},
      {"leaderboard.place", [&] { return api.Leaderboard()->Place("b", 1, true, then); },
       "{'boardID':'b','entityID':1,'getPrev':true}", "{'boardID':'b','place':2,'period':3}",
       "['ok','b',2,3]"},
      {"chat.last", [&] { return api.Chat()->Last(then); }, "{}",
       "{'list':[{'info':'i','line':'l','ts':1,'isSystem':true}]}",
       "['ok',[{'info':'i','line':'l','ts':1,'isSystem':true}]]"},
      {"chat.leave", [&] { return api.Chat()->Leave(then); }, "{}", "{}", "['ok']"},
      {"chat.join", [&] { return api.Chat()->Join(0, then); }, "{'channelID':0}",
       "{'muteTimeLeft':1,'channelID':2,'isModerator':true}", "['ok',1,2,true]"},
      {"chat.say", [&] { return api.Chat()->Say("l", then); }, "{'line':'l'}", "{'muteTimeLeft':1}",
       "['ok',1]"},
      {"chat.mute", [&] { return api.Chat()->Mute(1, 2, "", then); },
       "{'userID':1,'time':2,'reason':''}", "{}", "['ok']"},
      {"clan.login", [&] { return api.Clan()->Login(then); }, "{}", "{}", "['ok']"},
      {"clan.last", [&] { return api.Clan()->Last(then); }, "{}",
       "{'list':[{'userID':2,'info':'i','line':'l','ts':1,'isSystem':true}]}",
       "['ok',[{'userID':2,'info':'i','line':'l','ts':1,'isSystem':true}]]"},
      {"clan.say", [&] { return api.Clan()->Say("l", then); }, "{'line':'l'}", "{}", "['ok']"},
      {"clan.get", [&] { return api.Clan()->Get(then); }, "{}",
       R"({'data':{'name':'n'},'info':['{\'id\':1}']})", "['ok',{'name':'n'},[{'id':1}]]"},
      {"clan.info", [&] { return api.Clan()->Info(1, then); }, "{'id':1}",
       R"({'info':'{\'id\':1}','userInfos':['{\'id\':2}']})", "['ok',{'id':1},[{'id':2}]]"},
      {"clan.search", [&] { return api.Clan()->Search({{"level", ">", 3}}, then); },
       "{'fields':[{'name':'level','oper':'>','value':3}]}", R"({'results':['{\'id\':5}']})",
       "['ok',[{'id':5}]]"},
  };
}

TEST_F(Modules, SendTheirArgumentsAndReadTheirAnswers) {
  for (const Exchange& exchange : Exchanges(*api, heard)) {
    SCOPED_TRACE(exchange.type);
    // Types such as attr.get occur twice in the list, so an earlier body would otherwise be
    // counted with the current one.
    server.ClearRequests();
    EXPECT_TRUE(exchange.call());
    // Matching one element also proves that a single request of this type was sent.
    EXPECT_THAT(Sent(exchange.type), ElementsAre(exchange.body));
    Answer(exchange.type, exchange.answer);
    EXPECT_THAT(heard.Take(), ElementsAre(exchange.arguments));
  }

  // Kept out of the table because this callback stays silent when the answer arrives, while the
  // loop demands exactly one call.
  EXPECT_TRUE(api->Room()->Leave(heard));
  Answer("room.leave", "{}");
  EXPECT_THAT(heard.Take(), IsEmpty());
}

// Makes every call of the table twice in a row and notes the types for which a single request was
// sent. Calls that change something must reach the server twice, even with equal arguments.
TEST_F(Modules, OnlyEqualReadsShareARequest) {
  std::set<std::string> merged;
  for (const Exchange& exchange : Exchanges(*api, heard)) {
    server.ClearRequests();
    // The answer is scripted before the calls, so that both callbacks can be reached whether or
    // not the two calls share a request.
    server.On(exchange.type, {.data = Data(exchange.answer)});
    exchange.call();
    exchange.call();
    // A set, because types with two entries in the table would be noted twice.
    if (Sent(exchange.type).size() == 1) merged.insert(exchange.type);
    // Sharing must not cost a caller its callback: two calls give two results in either case.
    EXPECT_EQ(heard.Take().size(), 2u) << exchange.type;
  }
  // The match is exact, so a type that starts or stops sharing fails here. The type
  // leaderboard.getByScore is not in the set: two equal calls of it must not end in one request.
  EXPECT_THAT(merged, testing::UnorderedElementsAre("attr.get", "attr.getMulti", "attr.getPrivate",
                                                    "attr.getPublic", "badge.get", "logic.get",
                                                    "vars.getAll", "leaderboard.get",
                                                    "leaderboard.place", "chat.last", "clan.last",
                                                    "clan.get", "clan.info", "clan.search"));

  // Equal type is not enough to share; the arguments must be equal too, so ids 1 and 2 give two
  // requests.
  server.ClearRequests();
  api->Clan()->Info(1);
  api->Clan()->Info(2);
  EXPECT_THAT(Sent("clan.info"), ElementsAre("{'id':1}", "{'id':2}"));
}

// Covers two ways to fail: an error status in the answer and a connection lost while the answer is
// pending.
TEST_F(Modules, AFailureReachesTheCallbackWithEmptyFields) {
  api->Chat()->Join(1, heard);
  // Data that comes with an error is still read: 9 is passed on, and the absent channel and flag
  // become 0 and false.
  Answer("chat.join", "{'muteTimeLeft':9}", "banned");
  api->Clan()->Get(heard);
  game.Settle();
  // Must be set before the drop, so that no attempt to reconnect is left and the pending clan.get
  // ends with 'notReady'. Its callback then gets a default object and an empty list, not nulls.
  QuarnApi::Context().Communicator()->RestoreConnectionAttempts = 0;
  server.DropConnection();
  game.Settle();
  EXPECT_THAT(heard.Take(), ElementsAre("['banned',9,0,false]", "['notReady',{'name':''},[]]"));
}

// An answer of the wrong shape must end in a log line and leave the callback uncalled. Some odd
// shapes are no faults, though: the exchange table has a badge 'list' that is an object and is
// read as an empty list.
TEST_F(Modules, AFaultyAnswerIsLoggedInPlaceOfTheCallback) {
  const std::vector<Exchange> exchanges = Exchanges(*api, heard);
  // Entries of clan.search must be text that itself holds a JSON object, so a bare object, a null
  // and the text 'null' all fail, as does '[1]' in clan.get. A core value must be numeric, so
  // 'new' fails in vars.getAll, although attr.dec reads 'many' as 0.
  const std::pair<std::string, const char*> cases[] = {
      {"attr.get", "null"},
      {"badge.get", "{'list':[3]}"},
      {"logic.get", "{'logic':[{'node':{'vars':['x']}}]}"},
      {"vars.getAll", "{'data':[{'key':'coreProjectVersion','val':'new'}]}"},
      {"clan.search", "{'results':[{'id':5}]}"},
      {"clan.search", "{'results':[null]}"},
      {"clan.search", "{'results':['null']}"},
      {"clan.get", "{'info':['[1]']}"},
      {"clan.info", "{}"},
  };
  for (const auto& [type, answer] : cases) {
    // Types repeat among the cases, so a line left from the case before would satisfy the check.
    game.log.Clear();
    // Finds the first exchange of the type; the result is used unchecked, so each type in cases
    // must occur in the table. Since type is a std::string, contents are compared and not
    // pointers.
    std::ranges::find(exchanges, type, &Exchange::type)->call();
    Answer(type, answer);
    EXPECT_TRUE(game.log.Has(type + " Callback invokation error")) << answer;
    EXPECT_THAT(heard.Take(), IsEmpty()) << answer;
  }
}

// The call must report false and drop the callback, not fail on the null request.
TEST_F(Modules, NothingIsCalledWhenTheFactoryGivesNoRequest) {
  const auto mute = std::make_shared<QuarnApiService>(
      QuarnApi::Context().Communicator(), [](const auto&, const auto&) { return nullptr; });
  EXPECT_FALSE(mute->Chat()->Say("l", heard));
  EXPECT_THAT(heard.Take(), IsEmpty());
}

// The module stores the core values itself while it reads the answer, whether or not a callback
// was given.
TEST_F(Modules, VarsKeepsTheCoreValuesWithoutACallback) {
  const auto vars = api->Vars();
  // Both latencies start at 9 to tell an absent key from an absent value: the maximum is missing
  // from the answer and keeps 9, while the minimum comes without a value and becomes 0.
  vars->coreDebugUDPMaxLatency = 9;
  vars->coreDebugUDPMinLatency = 9;
  vars->GetAll();
  // The last of two equal keys wins, so the version goes from 1 to 12, read from the text '12'.
  // The date 2.5 is stored as 2. Text under a key that is not a core one does no harm.
  Answer("vars.getAll",
         "{'data':[{'key':'coreProjectVersion','val':1},{'key':'coreProjectVersion','val':'12'},"
         "{'key':'coreProjectDeployDate','val':2.5},{'key':'coreDebugUDPMinLatency'},"
         "{'key':'coreDebugUDPPacketLossRate','val':4},{'key':'other','val':'text'}]}");
  EXPECT_THAT((std::vector{vars->coreProjectVersion, vars->coreProjectDeployDate,
                           vars->coreDebugUDPMinLatency, vars->coreDebugUDPMaxLatency,
                           vars->coreDebugUDPPacketLossRate}),
              ElementsAre(12, 2, 0, 9, 4));
}

// Reading stores values as it goes, so a fault in the middle leaves a partial update and no
// callback.
TEST_F(Modules, VarsKeepsTheCoreValuesBeforeAFaultyElement) {
  const auto vars = api->Vars();
  // Both must survive each pass. In the first list the 7 stops the reading before the date is
  // reached; in the second the date itself is the fault, which leaves it at 2, and the latency
  // after it stays 9.
  vars->coreProjectDeployDate = 2;
  vars->coreDebugUDPMaxLatency = 9;
  // The reading ends at the fault, and what came before it is kept.
  for (const char* data :
       {"[{'key':'coreProjectVersion','val':5},7,{'key':'coreProjectDeployDate'}]",
        "[{'key':'coreProjectVersion','val':5},{'key':'coreProjectDeployDate',"
        "'val':'new'},{'key':'coreDebugUDPMaxLatency'}]"}) {
    // Reset so that the 5 checked below comes from this pass and not from the one before.
    vars->coreProjectVersion = 0;
    vars->GetAll(heard);
    Answer("vars.getAll", fmt::format("{{'data':{}}}", data));
    EXPECT_THAT(heard.Take(), IsEmpty()) << data;
    EXPECT_THAT((std::vector{vars->coreProjectVersion, vars->coreProjectDeployDate,
                             vars->coreDebugUDPMaxLatency}),
                ElementsAre(5, 2, 9))
        << data;
  }
}

TEST_F(Modules, PushesRaiseTheirEvents) {
  api->Logic()->ExitNode += heard;
  api->Logic()->Progress += heard;
  api->Logic()->ExitReady += heard;
  api->Matchmaking()->Start += heard;
  api->Room()->Left += heard;
  api->Room()->Dead += heard;
  api->Chat()->Msg += heard;
  api->Clan()->Msg += heard;
  // One payload serves all the pushes, with a different number in each numeric field, so that a
  // handler which reads the wrong field or swaps two of them is caught.
  const char* data =
      "{'id':1,'treeID':2,'name':'n','oldValue':3,'value':4,'maxValue':5,'roomID':6,'userID':7,"
      "'results':[{'a':1},null],'users':[{'b':2}],'isSystem':true,'channelID':8,'info':'i',"
      "'line':'l','ts':9}";
  // The logic events carry fields alone, while the others put the status first. A null among the
  // results is passed on as null.
  const std::pair<const char*, const char*> cases[] = {
      {"logic.exitNode", "[1,2,'n',[{'a':1},null]]"},
      {"logic.progress", "[1,'n',2,3,4,5]"},
      {"logic.exitReady", "[1,2]"},
      {"matchmaking.start", "['ok',6,[{'b':2}]]"},
      {"room.left", "['ok',7]"},
      {"room.dead", "['ok']"},
      {"chat.msg", "['ok',true,8,'i','l',9]"},
      {"clan.msg", "['ok',true,'i','l',9]"},
  };
  for (const auto& [type, arguments] : cases) {
    Push(type, data);
    // The recorder listens to all the events, so one element also shows that the push raised no
    // other event.
    EXPECT_THAT(heard.Take(), ElementsAre(arguments)) << type;
  }
}

TEST_F(Modules, AFaultyPushIsLoggedAndLaterSubscribersStillHearIt) {
  // With no subscriber to Msg, the same push that fails further down logs nothing.
  Push("chat.msg", "null");
  EXPECT_FALSE(game.log.Has("Error in the handler"));

  api->Logic()->ExitNode += heard;
  api->Chat()->Msg += heard;
  const Recorder later;
  // Subscribed after the modules, so it is behind them in the chain and hears a message only if
  // their faults do not break off the delivery.
  QuarnApi::Context().Communicator()->MessageReceived += later;
  Push("logic.exitNode", "{'results':[3]}");
  Push("chat.msg", "null");
  Push("matchmaking.start", "{'users':['x']}");
  // One line for each push: a result that is not an object, null data and a user that is not an
  // object.
  EXPECT_EQ(game.log.Count("Error in the handler"), 3);
  EXPECT_THAT(heard.Take(), IsEmpty());
  EXPECT_EQ(later.Take().size(), 3u);
}

// A module kept by the caller must survive the disposal, fail clearly while the context has no
// service, and work again after the next login.
TEST_F(Modules, AModuleOutlivesItsContextsDisposal) {
  const auto chat = api->Chat();
  // The fixture's own hold on the service is given up first, so that it does not keep the service
  // alive past the disposal.
  api = nullptr;
  QuarnApiContext& context = QuarnApi::Context();
  context.Dispose();
  game.Settle();
  EXPECT_EQ(context.Api(), nullptr);
  EXPECT_THROW(chat->Say("lost"), base::AbsentError);

  // Holding the old module makes the comparison sound: its address cannot be reused for the new
  // one. The context, in contrast, remains the same object.
  EXPECT_NE(QuarnApi::Chat(), chat);
  EXPECT_EQ(&QuarnApi::Context(), &context);
  server.LogIn(game, context);
  // The old module sends through the context that was logged in again, without being fetched anew.
  chat->Say("again");
  EXPECT_THAT(Sent("chat.say"), ElementsAre("{'line':'again'}"));
}

// A set without tables counts as loaded, so code that waits for tables is not held up here. Asking
// for another instance with false gives none.
TEST_F(Modules, TheGamesContextHasNoTablesAndNoManagers) {
  const QuarnApiContext& context = QuarnApi::Context();
  EXPECT_TRUE(context.Tables()->Loaded());
  EXPECT_FALSE(context.LogicManager() || context.BadgesManager() || context.CalendarManager());
  EXPECT_FALSE(QuarnApiContext::GetInstance("other", false));
}

}  // namespace
}  // namespace Tavro::Quarn::Api
