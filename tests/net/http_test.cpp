/*
 * Checks how the HTTP client ends its transfers: with a body, an error, a timeout, or silence
 * after a cancel or a restart. Most tests script the answers of a local server by path, and the
 * one on certificates uses the real local hosts. A request is either awaited for its response or
 * given a callback, and in both cases the test run has to be driven for it to finish. The last
 * test needs a process of its own, in which the library cannot be used.
 */
#include "net/http.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "net/trust.h"
#include "tests/support/local/local_hosts.h"
#include "tests/support/net/scripted_http.h"
#include "tests/support/test_run.h"

namespace net {
namespace {

using namespace std::chrono_literals;
using Fault = support::ScriptedHttp::Fault;

struct Http : testing::Test {
  // Declared before the run, so it is still there when the run is taken down with its transfers.
  support::ScriptedHttp server;
  support::TestRun run;
};

TEST_F(Http, TellsHowATransferEnded) {
  const support::TempDir dir;
  // The space and the # must be escaped in the URL. A bare # would start a fragment and cut the
  // path short.
  base::WriteFile(dir / "a secret#.txt", "file");
  const std::string file = FileUrl(dir / "a secret#.txt");
  server.On("/ok", {.body = "hello"});
  server.On("/moved", {.status = 302, .headers = {{"Location", "/ok"}}});
  server.On("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});
  server.On("/to-file", {.status = 302, .headers = {{"Location", file}}});
  server.On("/cut", {.body = "hello", .fault = Fault::CutOffInBody});

  using enum HttpOutcome;
  // A body comes back only on success: five bytes against a limit of four give none, and neither
  // does a transfer cut off midway. A redirect to itself ends as an error instead of going on for
  // ever. Files need allowFiles, and even then only the requested URL may name one, not a redirect
  // from a server.
  const std::tuple<HttpRequest, HttpOutcome, std::string> cases[] = {
      {{.url = server.Url("/moved")}, Success, "hello"},
      {{.url = server.Url("/ok"), .maxBodySize = 4}, TooLarge, ""},
      {{.url = server.Url("/missing")}, ProtocolError, ""},
      {{.url = server.Url("/loop")}, ConnectionError, ""},
      {{.url = server.Url("/cut")}, ConnectionError, ""},
      {{.url = ""}, ConnectionError, ""},
      {{.url = file, .allowFiles = true}, Success, "file"},
      {{.url = file + "x", .allowFiles = true}, ConnectionError, ""},
      {{.url = file}, ConnectionError, ""},
      {{.url = server.Url("/to-file"), .allowFiles = true}, ConnectionError, ""},
  };
  for (const auto& [request, outcome, body] : cases) {
    const HttpResponse response = run.Await(Fetch(request));
    EXPECT_EQ(response.outcome, outcome) << request.url;
    EXPECT_EQ(response.Text(), body) << request.url;
    // An error text is there exactly when the transfer did not succeed.
    EXPECT_EQ(response.error.empty(), outcome == Success) << request.url;
  }
}

TEST_F(Http, PostsItsBodyAndAValueCannotAddAHeader) {
  // Written out as it is, the line break in the value would end the header and start a second one.
  // The request must still arrive, with the first header alone.
  run.Await(Fetch({server.Url("/"), "POST", {{"X-Token", "a\r\nX-Forged: b"}}, "{}"}));
  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "{}");
  EXPECT_TRUE(request.headers.contains("x-token"));
  EXPECT_FALSE(request.headers.contains("x-forged"));
}

TEST_F(Http, TimesOutOnTheRunsClockAndACancelledCallStaysSilent) {
  server.On("/", {.fault = Fault::Silence});
  std::optional<HttpOutcome> outcome;
  const HttpCall timed({.url = server.Url("/"), .timeout = 5s},
                       [&](const HttpResponse& response) { outcome = response.outcome; });
  HttpCall cancelled({.url = server.Url("/")}, [](const HttpResponse&) { ADD_FAILURE(); });
  // Neither call will get an answer, so the run must not wait for them while the clock moves.
  run.waitsForTransfers = false;
  // This stops 20 ms short of the limit of 5 s, so a timeout that comes early is noticed.
  run.Advance(4980ms);
  EXPECT_FALSE(outcome);

  cancelled.Cancel();
  run.Frame();
  run.waitsForTransfers = true;
  // The rest of the 5 s has passed by the end of this, and only the call that was not cancelled
  // may report it.
  run.Settle();
  EXPECT_EQ(outcome, HttpOutcome::TimedOut);
}

TEST_F(Http, TrustsAHostOnlyWhenItsCertificateIsTrusted) {
  const support::LocalHosts hosts(run.clock);
  const std::string root = hosts.Addresses().primaryContentRoot;
  // Over plain http the certificate would play no part and the test would say nothing.
  ASSERT_TRUE(root.starts_with("https://")) << root;
  const auto outcome = [&](const std::string& url) { return run.Await(Fetch({url})).outcome; };

  EXPECT_EQ(outcome(root + "/version.json"), HttpOutcome::ConnectionError);
  TrustCertificate(hosts.Addresses().certificateFile);
  // Only the connection matters here, so any answer of the host will do, even that there is no
  // such page.
  EXPECT_NE(outcome(root + "/version.json"), HttpOutcome::ConnectionError);
}

TEST_F(Http, QuittingDropsATransferUnderWay) {
  server.On("/", {.fault = Fault::Silence});
  const HttpCall call({.url = server.Url("/")}, [](const HttpResponse&) { ADD_FAILURE(); });
  // The call object is still alive at this point, so it is the restart that must drop the transfer
  // without calling back.
  run.Restart();
}

// Run on its own with a stand-in for libcurl that lacks its functions (see CMakeLists.txt): the
// client must fail every transfer, say why once, and neither crash nor hang.
TEST(HttpWithoutLibrary, FailsEveryTransferAndSaysWhyOnce) {
  if (!std::getenv("LOOKALIKE_HTTP_LIBRARY_MISSING")) GTEST_SKIP() << "needs the stand-in";
  support::ScriptedHttp server;
  support::TestRun run;
  // The second attempt must give the full reason as well, although it is logged only once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const HttpResponse response = run.Await(Fetch({.url = server.Url("/")}));
    EXPECT_EQ(response.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(response.error, "libcurl.so.4 has no curl_global_init");
  }
  std::optional<HttpOutcome> outcome;
  HttpCall cancelled({.url = server.Url("/")}, [](const HttpResponse&) { ADD_FAILURE(); });
  const HttpCall call({.url = server.Url("/")},
                      [&](const HttpResponse& response) { outcome = response.outcome; });
  // The failure is certain from the start, yet it must not be reported while the call is being
  // made. Otherwise this cancel would come too late and the callback would fail the test.
  cancelled.Cancel();
  run.Settle();
  EXPECT_EQ(outcome, HttpOutcome::ConnectionError);
  run.Restart();
  EXPECT_FALSE(run.Await(Fetch({.url = server.Url("/")})).Succeeded());
  EXPECT_TRUE(server.Requests().empty());
  // Counted at the end, after five requests and a restart.
  EXPECT_EQ(run.log.Count("No HTTP transfers", base::LogKind::Error), 1);
}

}  // namespace
}  // namespace net
