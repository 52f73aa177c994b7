#include <functional>

#include "base/random.h"
#include "base/text.h"
#include "tests/backend/core/client/context_fixture.h"
#include "tests/support/net/scripted_http.h"

namespace Tavro::Quarn {
namespace {

class HiddenContext : public QuarnContext {
  friend class QuarnContext;
  HiddenContext() = default;
};

struct NeedyContext : QuarnContext {
  explicit NeedyContext(int) {}
};

using Contexts = ContextFixture;

TEST_F(Contexts, TheRegistryKeepsOneOfOneTypeForEachId) {
  EXPECT_EQ(QuarnContext::GetInstance(""), context);
  EXPECT_FALSE(QuarnContext::GetInstance("other", false));
  EXPECT_THROW(QuarnContext::GetInstance<NeedyContext>("other"), std::invalid_argument);
  EXPECT_THROW(QuarnContext::GetInstance<HiddenContext>(""), base::ConversionError);
  const QuarnContext* other = QuarnContext::GetInstance<HiddenContext>("other").Get();
  EXPECT_THAT(QuarnContext::All(), ElementsAre(context.Get(), other));

  for (QuarnContext* each : QuarnContext::All()) {
    each->Communicator()->PreDestroy += [this, each] { heard.push_back(each->Id()); };
  }
  app.Quit();
  EXPECT_THAT(heard, ElementsAre("", "other"));
}

TEST_F(Contexts, ADisposedOneGetsNewPartsWhenAskedForAgain) {
  Start();
  context->Initialize("");
  EXPECT_EQ(context->Communicator(), communicator);

  context->Dispose();
  EXPECT_TRUE(QuarnContext::GetInstance("", false)->IsDisposed());
  EXPECT_THROW(context->CreateRequest("a"), base::AbsentError);
  EXPECT_EQ(auth->UserID(), 42);
  EXPECT_FALSE(communicator || context->LogReporter() || server.HasConnection());

  server.LogIn(app, *QuarnContext::GetInstance());
  EXPECT_FALSE(auth);
  EXPECT_THAT(server.Types(), ElementsAre("auth.registerAndLogin", "user.login"));
}

// These earn their keep under the sanitizers.
class Teardown : public ContextFixture {
 protected:
  Teardown() : ContextFixture({.workers = 3}) { server.On("a", {}); }

  void Restart() {
    context = QuarnContext::GetInstance();
    context->Config()->Initialize(ScriptedBackend::ConfigMap());
    context->Auth()->UseDefaultBindings = false;
    communicator = context->Communicator();
    auth = context->Auth();
  }
};

TEST_F(Teardown, AnyCallbackMayReplaceItsContext) {
  int replaced = 0;
  const auto replace = [&](auto&&...) {
    ++replaced;
    context->Dispose();
    QuarnContext::GetInstance();
  };
  const std::function<void()> hooks[] = {
      [&] { auth->LoginRequested += replace; },
      [&] { auth->LoginSucceeded += replace; },
      [&] { communicator->ConnectionSucceeded += replace; },
      [&] { communicator->ConnectionFailed += replace; },
      [&] { communicator->MessageReceived += replace; },
      [&] { communicator->PreDestroy += replace; },
      [&] { context->CreateRequest("a")->Request(replace); },
      [&] { context->CreateRequest("unanswered")->Request(replace); },
      [&] { auth->ClaimRestoreToken("t", replace); },
      [&] { auth->GetBinding<DeviceIdBinding>()->CheckAuthExists(replace); },
  };
  for (const auto& hook : hooks) {
    SCOPED_TRACE(&hook - hooks);
    replaced = 0;
    Restart();
    hook();
    Ask("a");
    Start();
    server.DropConnection();
    app.Settle();
    context->Dispose();
    EXPECT_EQ(replaced, 1);
    context->Dispose();
    app.Advance(2s, 100ms);
    EXPECT_FALSE(communicator || server.HasConnection());
  }
  EXPECT_THAT(app.log.Lines(base::LogKind::Exception), IsEmpty());
  EXPECT_FALSE(app.log.Has("Error in the handler") || app.log.Has("invokation error"));
}

TEST_F(Teardown, DisposingOrQuittingInTheMiddleOfTrafficCallsNobodyBack) {
  base::Random random(support::TestSeed());
  for (int round = 0; round < 20; ++round) {
    Restart();
    Start();
    heard.clear();
    for (int i = 0; i < 30; ++i) Ask("a");
    const std::size_t wanted = random.Range(0, 20);
    while (heard.size() < wanted) app.Engine().Frame();

    const std::size_t answered = heard.size();
    if (round % 2 == 0) {
      context->Dispose();
    } else {
      app.Restart();
      server.Install();
    }
    app.Settle();
    EXPECT_EQ(heard.size(), answered);
  }
}

TEST(RealTransports, FallBackToTheWebAndEndCleanlyInTheMiddleOfTraffic) {
  support::TestEngine app({.workers = 3});
  support::ScriptedHttp host;
  host.On("/socket", {.status = 404});
  host.Otherwise([](const support::ScriptedHttp::Request& post) {
    QuarnObject answer = QuarnObject::FromGeneralJSONString(post.body);
    answer.Set("errorCode", "ok");
    return support::ScriptedHttp::Answer{.body = answer.ToGeneralJSONString()};
  });
  Settings::SetString("com.tavro.quarn.AuthUID", "uid");
  Settings::SetString("com.tavro.quarn.AuthKey", "key");

  for (const bool quit : {false, true}) {
    const auto context = QuarnContext::GetInstance();
    context->Config()->Initialize(
        {{"server_udp_urls", base::List{"127.0.0.1:1"}},
         {"server_urls", base::List{base::ReplaceAll(host.Url("/socket"), "http", "ws")}},
         {"server_http_address", host.Url("/")}});
    int answered = 0;
    for (int i = 0; i < 30; ++i)
      context->CreateRequest("a")->Request([&](auto&&...) { ++answered; });
    context->Communicator()->Start();
    ASSERT_TRUE(app.RunUntilPeer([&] { return answered == 30; }));

    for (int i = 0; i < 30; ++i)
      context->CreateRequest("a")->Request([&](auto&&...) { ++answered; });
    app.Engine().Frame();
    const int before = answered;
    quit ? app.Restart() : context->Dispose();
    app.Advance(1s);
    EXPECT_EQ(answered, before);
  }
  EXPECT_EQ(host.Count("/socket"), 2);
}

}  // namespace
}  // namespace Tavro::Quarn
