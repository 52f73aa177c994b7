#include <stdexcept>

#include "backend/core/requests/attribute_getters.h"
#include "base/json.h"
#include "tests/backend/core/client/context_fixture.h"

namespace Tavro::Quarn {
namespace {

using Requests = ContextFixture;

TEST_F(Requests, WaitForTheConnectionOrTheLogin) {
  StoreCredentials();
  server.Ignore("user.login");
  Ask("private");
  UnauthorizedRequest::Create(communicator, "public")->Request(Note("public"));
  Start();
  EXPECT_THAT(server.Types(), ElementsAre("user.login", "public"));

  communicator->AllowRequestsToWaitForLogin = false;
  Ask("impatient");
  server.Reply("user.login", {});
  app.Settle();
  auth->LoginSucceeded.Raise();
  EXPECT_THAT(server.Types(), ElementsAre("user.login", "public", "private"));
  EXPECT_THAT(heard, ElementsAre("impatient:notReady"));
}

TEST_F(Requests, AreAnsweredOnceByIdAndTypeOrByAPush) {
  Start();
  const auto request = context->CreateRequest("", QuarnObject{{"t", "a"}});
  request->Request(Note("a"));
  request->Request(Note("again"));
  Ask("b");
  const int id = server.Last("a").id;
  server.Send({{"t", "a"}, {"id", id + 1}, {"errorCode", "otherId"}});
  server.Send({{"t", "c"}, {"id", id}, {"errorCode", "otherType"}});
  server.Push("b");
  server.Reply("a", {"first"});
  server.Reply("a", {"second"});
  app.Settle();
  EXPECT_THAT(heard, ElementsAre("b:ok", "a:first"));
  EXPECT_EQ(server.Count("a"), 1);
}

TEST_F(Requests, FailLocallyAndLeaveNothingBehind) {
  Start();
  Ask("");
  UnauthorizedRequest::Create(nullptr, "a")->Request(Note("orphan"));
  context->CreateRequest("unheard")->Request();
  server.On("throws", {});
  context->CreateRequest("throws")->Request([](auto&&...) { throw std::runtime_error("bad"); });
  Ask("lost");
  app.Settle();
  EXPECT_EQ(communicator->Requests().size(), 1u);
  server.DropConnection();
  app.Advance(2s);

  EXPECT_THAT(heard, ElementsAre(":invalidData", "orphan:notReady", "lost:notReady"));
  EXPECT_TRUE(communicator->LoggedIn());
  EXPECT_EQ(server.Count("lost"), 1);
  EXPECT_TRUE(app.log.Has("throws Callback invokation error: bad"));
  EXPECT_TRUE(communicator->MessageReceived.Empty());
}

TEST_F(Requests, AreRetriedThreeTimesASecondApart) {
  Start();
  server.On("a", {"serviceOffline"});
  Ask("a");
  for (int sent = 1; sent <= 3; ++sent) {
    app.Settle();
    app.Advance(980ms);
    EXPECT_EQ(server.Count("a"), sent);
    EXPECT_THAT(heard, IsEmpty());
    app.Frame();
  }
  app.Advance(5s);
  EXPECT_EQ(server.Count("a"), 4);
  EXPECT_THAT(heard, ElementsAre("a:serviceOffline"));
}

TEST_F(Requests, EqualOnesOfAMergeableKindShareAnAnswer) {
  Start();
  context->Config()->SetDebugId("");
  communicator->MergeableRequestTypes = {"all", {"some", QuarnObject{{"key", "x"}}}};
  const auto first = context->CreateRequest("all");
  first->Request(Note("disposed"));
  Ask("all");
  Ask("all");
  first->Dispose();
  UnauthorizedRequest::Create(communicator, "all")->Request(Note("other kind"));
  for (const char* key : {"x", "x", "y", "y"}) Ask("some", QuarnObject{{"key", key}});
  Ask("none");
  Ask("none");
  EXPECT_EQ(server.Count("all"), 2);
  EXPECT_EQ(server.Count("some"), 3);
  EXPECT_EQ(server.Count("none"), 2);

  server.Reply(server.Requests("all").front(), {});
  app.Settle();
  EXPECT_THAT(heard, ElementsAre("all:ok", "all:ok"));
}

TEST_F(Requests, NeverMergeWithOneThatHasHadItsAnswer) {
  Start();
  communicator->MergeableRequestTypes = {"a", "b"};
  server.On("a", {});
  context->CreateRequest("a")->Request([&](auto&&...) { Ask("a"); });
  Ask("a");
  app.Settle();
  EXPECT_THAT(heard, ElementsAre("a:ok", "a:ok"));

  heard.clear();
  Ask("b");
  server.Reply("b", {"serviceOffline"});
  server.Push("news");
  app.Settle();
  server.On("b", {});
  Ask("b");
  app.Advance(2s);
  EXPECT_THAT(heard, ElementsAre("b:ok", "b:ok"));
}

TEST_F(Requests, ForARoomWaitForItAndEndWithIt) {
  Start();
  server.ClearRequests();
  Ask("room.broadcast");
  Ask("room.join");
  EXPECT_THAT(server.Types(), ElementsAre("room.join"));
  server.Reply("room.join", {"alreadyInRoom"});
  app.Settle();
  EXPECT_EQ(communicator->RoomJoined(), true);
  EXPECT_THAT(server.Types(), ElementsAre("room.join", "room.broadcast"));

  server.Push("room.dead");
  server.Reply("room.broadcast", {});
  app.Settle();
  Ask("room.leave");
  server.On("room.join", {"full"});
  Ask("room.join");
  app.Settle();
  EXPECT_THAT(heard, ElementsAre("room.join:alreadyInRoom", "room.leave:notReady"));
  EXPECT_THAT(communicator->Requests(), IsEmpty());
}

TEST_F(Requests, AttributeGettersShapeRequestsAndAnswers) {
  auth->AutoLogin = false;
  Start();
  const auto note = [&](const auto&... parts) {
    heard.push_back(base::ToJson(base::List{base::Value(parts)...}));
  };
  server.On("auth.getAttr", {.data = QuarnObject{{"name", "Ann"}, {"key", "k"}, {"val", 1}}});
  server.On("attr.get", {"noSuchUser"});
  server.On("attr.getMulti", {.data = QuarnObject::FromJSONString(
                                  R"({"data":[{"key":"a","val":1},7,{"key":"b","val":"x"}]})")});
  UserAttributeGetter(nullptr).GetUserAttributes(5, {"a"}, note);
  UnauthorizedUserAttributeGetter(communicator).GetUserAttribute("fb", "ann", "k", note);
  UserAttributeGetter(communicator).GetUserAttribute(5, "k", note);
  UserAttributeGetter(communicator).GetUserAttributes("fb", "ann", {"a", "b"}, note);
  app.Settle();

  EXPECT_THAT(heard, ElementsAre(R"(["error",null])", R"(["ok","Ann","k",1])",
                                 R"(["error","k",null])", R"(["ok",{"a":1,"b":"x"}])"));
  EXPECT_EQ(server.Last("attr.get").data.ToJSONString(), R"({"userID":5,"key":"k"})");
  EXPECT_EQ(server.Last("attr.getMulti").data.ToJSONString(),
            R"({"provider":"fb","login":"ann","keys":["a","b"]})");
}

}  // namespace
}  // namespace Tavro::Quarn
