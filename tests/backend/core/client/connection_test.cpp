#include <stdexcept>

#include "tests/backend/core/client/context_fixture.h"

namespace Tavro::Quarn {
namespace {

using enum TransportKind;

class Client : public ContextFixture {
 protected:
  void Connect() {
    client->Connect();
    app.Settle();
  }

  const std::shared_ptr<QuarnClient> client = std::make_shared<QuarnClient>(context->Config());
};

TEST_F(Client, FallsBackFromTransportToTransportAndClosesOnce) {
  client->UdpConnectionFailed += [&] { heard.emplace_back("udp failed"); };
  client->ConnectionOpened += [&] { heard.emplace_back("opened"); };
  client->ConnectionClosed += [&] { heard.emplace_back("closed"); };
  const struct {
    std::set<TransportKind> unreachable;
    std::vector<TransportKind> attempts;
    std::vector<std::string> events;
  } cases[] = {
      {{}, {Kcp}, {"opened", "udp failed", "closed"}},
      {{Kcp}, {Kcp, WebSocket}, {"udp failed", "opened", "closed"}},
      {{Kcp, WebSocket}, {Kcp, WebSocket, Http}, {"udp failed", "opened", "closed"}},
      {{Kcp, WebSocket, Http}, {Kcp, WebSocket, Http}, {"udp failed", "closed"}},
  };
  for (const auto& one : cases) {
    for (const bool endedByUs : {false, true}) {
      heard.clear();
      server.attempts.clear();
      server.unreachable = one.unreachable;
      Connect();
      if (client->Connected()) endedByUs ? client->Disconnect() : server.DropConnection();
      app.Settle();
      EXPECT_EQ(server.attempts, one.attempts);
      EXPECT_EQ(heard, one.events);
    }
  }
}

TEST_F(Client, WrapsAndNumbersRequestsAcrossConnections) {
  context->Config()->SetDebugId("d");
  EXPECT_EQ(client->SendRequest("early", {}), 0);
  Connect();
  client->SendRequest("user.login", {});
  EXPECT_EQ(server.Last("user.login").envelope.ToJSONString(),
            R"({"t":"user.login","id":1,"data":{"ckey":"the-client-key","debugID":"d"}})");
  app.Settle();
  server.Push("user.login", QuarnObject{{"connectionID", "other"}});
  app.Settle();
  EXPECT_EQ(client->ConnectionId(), "7");
  client->SendRequest("a", QuarnObject{{"x", 1}});
  EXPECT_EQ(server.Last("a").envelope.ToJSONString(),
            R"({"t":"a","data":{"x":1,"debugID":"d"},"id":2})");

  client->Disconnect();
  Connect();
  EXPECT_FALSE(client->LoggedIn());
  EXPECT_EQ(client->SendRequest("b", {}), 3);
}

TEST_F(Client, BatchesFiveAtATimeWithTheKeyInTheFirst) {
  Connect();
  client->SetBatchMode(true);
  for (int i = 0; i < 6; ++i) client->SendRequest("a", {});
  EXPECT_EQ(server.Count("a"), 5);
  client->SetBatchMode(false);
  for (const auto& request : server.Requests()) {
    EXPECT_EQ(request.batchSize, request.id <= 5 ? 5 : 1);
    EXPECT_EQ(request.envelope.GetObject("data")->Contains("ckey"), request.id % 5 == 1);
  }
  EXPECT_EQ(server.Count("a"), 6);
}

TEST_F(Client, ReportsMissingAndMistypedAnswersOnce) {
  server.Ignore("user.login");
  Connect();
  for (const char* type : {"user.login", "silent", "mistyped", "fine"})
    client->SendRequest(type, {});
  app.Advance(200ms);
  server.Send({{"t", "else"}, {"id", 3}});
  server.Reply("fine", {});
  app.Advance(2800ms);
  EXPECT_EQ(client->CurrentRequestElapsed(), 200ms);
  EXPECT_THAT(tracker.Events("Response not found"), IsEmpty());
  app.Advance(3s);
  server.Send({{"t", "late"}, {"id", 2}});
  app.Advance(5s);

  ASSERT_EQ(tracker.Events("Response not found").size(), 1u);
  EXPECT_EQ(tracker.Events("Response not found")[0]["message_type"], "silent");
  ASSERT_EQ(tracker.Events("Wrong response type").size(), 1u);
  EXPECT_EQ(tracker.Events("Wrong response type")[0]["request_type"], "mistyped");
}

TEST_F(Client, ASubscribersFailureIsTrackedAndEndsOnlyThatDelivery) {
  client->MessageReceived += [](auto&&...) { throw std::runtime_error("bad"); };
  Connect();
  server.Push("news");
  app.Settle();
  EXPECT_THAT(
      tracker.errors,
      ElementsAre(R"(MessageReceived invocation error {"messageType":"news","errorCode":"ok"})"));
  EXPECT_TRUE(client->Connected());
}

using Communicator = ContextFixture;

TEST_F(Communicator, RestoresThreeTimesWithGrowingDelaysAndThenGivesUp) {
  Start();
  NoteConnectionEvents();
  std::vector<base::Duration> failures;
  communicator->ConnectionFailed += [&](bool) { failures.push_back(base::Now()); };
  server.SetReachable(false);
  server.DropConnection();
  app.Settle();
  Ask("waiting");
  app.Advance(30s);

  EXPECT_THAT(heard, ElementsAre("restoring", "restoring", "restoring", "failed"));
  for (int attempt = 1; attempt < std::ssize(failures); ++attempt) {
    const base::Duration delay = failures[attempt] - failures[attempt - 1];
    EXPECT_GE(delay, attempt * 500ms);
    EXPECT_LT(delay, attempt * 500ms + 500ms + 5 * app.kFrame);
  }
  EXPECT_THAT(communicator->Requests(), IsEmpty());
  EXPECT_EQ(tracker.Events("Communicator Start Connection").size(), 1u);
  EXPECT_EQ(tracker.Events("Communicator Disconnected").size(), 1u);
}

TEST_F(Communicator, ARestoredConnectionLogsInAgainAndGetsFreshAttempts) {
  communicator->RestoreConnectionAttempts = 1;
  Start();
  server.unreachable = {Kcp};
  for (int loss = 0; loss < 3; ++loss) {
    server.DropConnection();
    app.Advance(1200ms);
    EXPECT_TRUE(communicator->LoggedIn());
  }
  EXPECT_EQ(tracker.Events("Communicator Connected").front()["connection_type"], "udp");
  EXPECT_EQ(tracker.Events("Communicator Connected").back()["connection_type"], "websocket");
}

TEST_F(Communicator, DisconnectIsFinalAndDisposeIsSilent) {
  Start();
  communicator->Start();
  EXPECT_TRUE(app.log.Has("InitClient - already logged in", base::LogKind::Warning));
  EXPECT_EQ(tracker.Events("Communicator Start Connection").size(), 1u);
  NoteConnectionEvents();
  communicator->PreDestroy +=
      [&] { heard.emplace_back(communicator->BatchMode() ? "destroyed batching" : "destroyed"); };
  Ask("sent");
  communicator->Disconnect();
  app.Advance(20s);
  EXPECT_THAT(heard, ElementsAre("failed", "sent:notReady"));

  heard.clear();
  Start();
  communicator->SetBatchMode(true);
  Ask("sent");
  communicator->Dispose();
  communicator->Dispose();
  app.Advance(20s);
  EXPECT_THAT(heard, ElementsAre("connected", "destroyed batching"));
  EXPECT_FALSE(server.HasConnection());
}

TEST_F(Communicator, DisposingWhileConnectingOrRestoringLeavesNothingRunning) {
  communicator->Start();
  communicator->Dispose();
  app.Advance(1s);
  EXPECT_FALSE(server.HasConnection());

  Start();
  communicator->ConnectionFailed += [&](bool) { communicator->Dispose(); };
  server.DropConnection();
  app.Advance(20s);
  EXPECT_FALSE(server.HasConnection());
}

struct Faulty : base::Trackable {
  void OnConnected() { throw std::runtime_error("bad"); }
};

TEST_F(Communicator, ASubscriberThatThrowsDoesNotStopTheOthers) {
  Faulty faulty;
  communicator->ConnectionSucceeded += {&faulty, &Faulty::OnConnected};
  NoteConnectionEvents();
  Start();
  EXPECT_THAT(heard, ElementsAre("connected"));
  EXPECT_TRUE(app.log.Has(
      "RaiseEvent - Error in the handler Tavro::Quarn::(anonymous namespace)::Faulty::OnConnected: "
      "bad"));
}

TEST_F(Communicator, CredentialsReachTheServerButNeitherLogNorAnalytics) {
  const QuarnObject secret{{"deep", base::List{QuarnObject{{"token", "a-secret"}}}}};
  auth->LoginRequested += [&] { Ask("batched", secret.Clone()); };
  Ask("waiting", secret.Clone());
  server.On("waiting", {"refused", secret});
  server.On("batched", {"boring", secret});
  Start();
  server.DropConnection();
  app.Advance(2s);

  EXPECT_EQ(server.Last("waiting").data, secret);
  EXPECT_EQ(server.Last("user.login").data["auth"], ScriptedBackend::kPassword);
  for (const char* text : {"a-secret", ScriptedBackend::kPassword, ScriptedBackend::kClientKey}) {
    EXPECT_FALSE(app.log.Has(text)) << text;
  }
  ASSERT_EQ(tracker.Events("ErrorCode not ok").size(), 1u);
  EXPECT_EQ(tracker.Events("ErrorCode not ok")[0]["data"], R"({"deep":[{"token":"***"}]})");
}

}  // namespace
}  // namespace Tavro::Quarn
