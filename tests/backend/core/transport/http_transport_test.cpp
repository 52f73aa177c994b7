/*
 * Runs HttpTransport against a scripted HTTP host and checks both sides of the exchange: the
 * requests that reach the host and the events that the transport raises. A test scripts the host's
 * answers, opens a transport on one of its addresses, sends messages and then reads back what was
 * recorded. The engine drives all waiting, since an answer arrives while the test runs it. The
 * event recorder outlives a transport, so its counts carry over when a test opens a second one.
 */
#include "backend/core/transport/http_transport.h"

#include <gtest/gtest.h>

#include "backend/core/analytics/analytics.h"
#include "backend/core/config/config.h"
#include "backend/core/context/context.h"
#include "tests/support/backend/transport_recorder.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/net/scripted_http.h"

namespace Tavro::Quarn {
namespace {

using namespace std::chrono_literals;
using Answer = support::ScriptedHttp::Answer;

class HttpTransportTest : public testing::Test {
 protected:
  // The config is filled before the transport is built from it, and the handlers are set before
  // Connect so that the opening is counted. An earlier transport is not disposed here; a test that
  // opens twice does that itself.
  void Open(std::string address, double heartbeatSeconds = 0) {
    context->Config()->Initialize(QuarnObject{{"client_key", "key"},
                                              {"server_http_address", std::move(address)},
                                              {"server_http_heartbeat_seconds", heartbeatSeconds}});
    transport = std::make_shared<HttpTransport>(context->Config(),
                                                QuarnServices::Analytics()->GetTracker(""));
    transport->SetHandlers(events.Handlers());
    transport->Connect();
  }

  void TearDown() override {
    // The pointer is null until Open has run. The transport is disposed while the engine is still
    // up.
    if (transport) transport->Dispose();
    app.Quit();
  }

  // Sends and waits for the request to be answered.
  support::ScriptedHttp::Request Post(const QuarnObject& message) {
    // Counted before the send, so that an earlier request cannot end the wait. Settle then lets
    // the answer take effect, which is how a token from one Post can show in the headers of the
    // next.
    const std::size_t before = host.Requests().size();
    transport->SendMessage(message);
    EXPECT_TRUE(app.RunUntilPeer([&] { return host.Requests().size() > before; }));
    app.Settle();
    return host.Requests().back();
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  support::TestEngine app{{.workers = 2}};
  support::ScriptedHttp host;
  base::Handle<QuarnContext> context = QuarnContext::GetInstance();
  std::shared_ptr<HttpTransport> transport;
  support::TransportRecorder events;
};

TEST_F(HttpTransportTest, PostsEachMessageAsJsonToItsType) {
  // With or without a trailing slash, the address leads to the same target, with no doubled slash.
  for (const std::string& address : {host.Url("/game"), host.Url("/game/")}) {
    Open(address);
    EXPECT_EQ(events.opened, 1);
    const auto request = Post({{"t", "attr.get"}, {"id", 3}, {"data", QuarnObject{{"k", "v"}}}});
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/game/api/v1/request/attr.get");
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    EXPECT_EQ(QuarnObject::FromJSONString(request.body),
              QuarnObject({{"t", "attr.get"}, {"id", 3}, {"data", QuarnObject{{"k", "v"}}}}));
    // The recorder serves both rounds; without the reset the second would count two openings.
    transport->Dispose();
    events.opened = 0;
  }
}

TEST_F(HttpTransportTest, KeepsAnyTypeToOneSegmentUnderTheEndpoint) {
  Open(host.Url("/game"));
  // Separators are percent-encoded, so a type cannot add a path segment, a query or a fragment.
  // Dots are encoded when they are the whole type, as "." and ".." would be path steps, but stay
  // as they are in "..%2Fadmin". Text is encoded byte by byte: the two UTF-8 bytes C3 A9 become
  // %C3%A9.
  for (const auto& [type, target] : std::vector<std::pair<std::string, std::string>>{
           {"../admin?x=1#y", "/game/api/v1/request/..%2Fadmin%3Fx%3D1%23y"},
           {"..", "/game/api/v1/request/%2E%2E"},
           {".", "/game/api/v1/request/%2E"},
           {"a b/\xC3\xA9", "/game/api/v1/request/a%20b%2F%C3%A9"}}) {
    EXPECT_EQ(Post({{"t", type}, {"id", 1}}).target, target) << type;
  }
}

TEST_F(HttpTransportTest, BatchesInOneEnvelopeAndReadsListsOfAnswers) {
  // The list ends in a bare 3, which is no message: two messages are received from three entries.
  host.Otherwise([](const support::ScriptedHttp::Request&) {
    return Answer{.body =
                      R"({"t":"server.responses","data":[{"t":"a","id":1},{"t":"b","id":2},3]})"};
  });
  Open(host.Url("/"));
  transport->SendBatch({QuarnObject{{"t", "a"}, {"id", 1}}, QuarnObject{{"t", "b"}, {"id", 2}}});
  ASSERT_TRUE(app.RunUntilPeer([&] { return events.ReceivedCount() == 2; }));
  const auto request = host.Requests().back();
  EXPECT_EQ(request.target, "/api/v1/request/server.batch");
  EXPECT_EQ(QuarnObject::FromJSONString(request.body),
            QuarnObject(
                {{"t", "server.batch"},
                 {"id", -100},
                 {"data", QuarnObject{{"list", base::List{QuarnObject{{"t", "a"}, {"id", 1}},
                                                          QuarnObject{{"t", "b"}, {"id", 2}}}}}}}));
  const auto received = events.Received();
  EXPECT_EQ((*received[0])["t"], base::Value("a"));
  EXPECT_EQ((*received[1])["t"], base::Value("b"));

  // A batch of one is the message itself.
  events.ClearReceived();
  transport->SendBatch({QuarnObject{{"t", "c"}, {"id", 4}}});
  // The host still answers with the same list, so one message sent brings two back.
  ASSERT_TRUE(app.RunUntilPeer([&] { return events.ReceivedCount() == 2; }));
  EXPECT_EQ(host.Requests().back().target, "/api/v1/request/c");
}

TEST_F(HttpTransportTest, CarriesTheLoginTokenUntilItDisconnects) {
  host.On("/api/v1/request/user.login", {.body = R"({"t":"user.login","id":1,"token":"tok-1"})"});
  // This answer has a token too, but the later "busy" request still carries tok-1: the token is
  // taken from the login's answer.
  host.On("/api/v1/request/other", {.body = R"({"t":"other","id":2,"token":"tok-2"})"});
  host.On("/api/v1/request/bad", {.status = 500});
  host.On("/api/v1/request/busy", {.status = 429});
  Open(host.Url("/"));
  EXPECT_FALSE(Post({{"t", "user.login"}, {"id", 1}}).headers.contains("authorization"));
  EXPECT_EQ(Post({{"t", "other"}, {"id", 2}}).headers.at("authorization"), "Bearer tok-1");
  EXPECT_EQ(Post({{"t", "busy"}, {"id", 3}}).headers.at("authorization"), "Bearer tok-1");
  EXPECT_EQ(events.closed, 0);
  EXPECT_TRUE(transport->Connected());

  // Status 500 closes the connection, whereas 429 above left it open. Connecting the same
  // transport again starts without the token.
  Post({{"t", "bad"}, {"id", 4}});
  ASSERT_TRUE(app.RunUntil([&] { return events.closed == 1; }));
  EXPECT_FALSE(transport->Connected());
  transport->Connect();
  EXPECT_FALSE(Post({{"t", "other"}, {"id", 5}}).headers.contains("authorization"));
}

TEST_F(HttpTransportTest, PingsAtTheConfiguredInterval) {
  host.On("/api/v1/request/server.ping", {.body = "{}"});
  // Half a second would make about ten pings in these five seconds, yet none is sent.
  Open(host.Url("/"), 0.5);
  app.Advance(5s);
  EXPECT_EQ(host.Count("server.ping"), 0);
  transport->Dispose();

  Open(host.Url("/"), 30);
  // At 29 s nothing is due; the next second completes the 30.
  app.Advance(29s);
  EXPECT_EQ(host.Count("server.ping"), 0);
  app.Advance(1s);
  ASSERT_TRUE(app.RunUntilPeer([&] { return host.Count("server.ping") == 1; }, 1s));
  EXPECT_EQ(QuarnObject::FromJSONString(host.Requests().back().body),
            QuarnObject({{"t", "server.ping"}, {"id", -1}}));
  app.Advance(30s);
  EXPECT_TRUE(app.RunUntilPeer([&] { return host.Count("server.ping") == 2; }, 1s));
}

}  // namespace
}  // namespace Tavro::Quarn
