#include "backend/core/context/log_reporter.h"

#include "base/text.h"
#include "tests/backend/core/client/context_fixture.h"
#include "tests/support/net/scripted_http.h"

namespace Tavro::Quarn {
namespace {

using base::Log;
using support::ScriptedHttp;

class LogUpload : public ContextFixture {
 protected:
  LogUpload() {
    context->Config()->SetLogReporterUrl(host.Url("/log"));
    host.On("/log", {});
  }

  bool Send() { return app.Await(context->LogReporter()->SendAsync()); }

  // The lines that begin with "#" in the posts from number `first` on.
  std::vector<std::string> Posted(std::size_t first = 0) const {
    std::vector<std::string> lines;
    const auto posts = host.Requests();
    for (std::size_t at = first; at < posts.size(); ++at) {
      const base::List records =
          *QuarnObject::FromGeneralJSONString(posts[at].body).GetList("list");
      for (const base::Value& record : records) {
        std::string line = base::Convert<QuarnObject>(record).SafeGetString("msg");
        if (line.starts_with('#')) lines.push_back(std::move(line));
      }
    }
    return lines;
  }

  ScriptedHttp host;
};

TEST_F(LogUpload, PostsTheLinesInTheAgreedForm) {
  Start();
  Log::Warning(std::string_view("\"\\\t\0\x7fé😀", 11));
  EXPECT_TRUE(Send());
  const ScriptedHttp::Request post = host.Requests().at(0);
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.headers.at("authorization"), "Bearer the-client-key");
  EXPECT_EQ(post.headers.at("content-type"), "application/json");
  EXPECT_THAT(post.body,
              testing::StartsWith(R"({"connectionID":7,"userID":42,"version":")" +
                                  app.host.version + R"(","platform":"Linux","list":[{)"));
  EXPECT_THAT(post.body,
              testing::EndsWith(R"(},{"time":1749988800000,"level":"Warning",)"
                                R"("msg":"\"\\\t\u0000\u007f\u00e9\ud83d\ude00","stack":""}]})"));
  EXPECT_TRUE(app.log.Has("[LogReporter] - Send result code = 200 OK"));
}

TEST_F(LogUpload, SplitsIntoPortionsAndSendsEveryLineOnce) {
  std::vector<std::string> lines{std::string(300'000, '#')};
  for (int i = 0; i < 1000; ++i) lines.push_back(fmt::format("#{0:0299}", i));
  for (const std::string& line : lines) Log::Info(line);
  EXPECT_TRUE(Send());
  ASSERT_EQ(host.Requests().size(), 3u);
  EXPECT_NEAR(host.Requests()[1].body.size(), LogReporter::kMaxPortionLength - 200, 203);
  EXPECT_TRUE(Send());
  EXPECT_TRUE(Posted() == lines);
}

TEST_F(LogUpload, TheOldestLinesGiveWay) {
  const std::string filling(1000, '.');
  for (int i = 0; i < 3000; ++i) Log::Info("#{0} {1}", i, filling);
  EXPECT_TRUE(Send());
  const std::vector<std::string> lines = Posted();
  EXPECT_LE(lines.size() * filling.size(), LogReporter::kMaxKeptBytes);
  EXPECT_GT(lines.size() * filling.size(), LogReporter::kMaxKeptBytes * 9 / 10);
  EXPECT_THAT(lines.back(), testing::StartsWith("#2999 "));
}

TEST_F(LogUpload, AFailedUploadKeepsItsLinesForTheNextTry) {
  Log::Info("#kept");
  host.On("/log", {.status = 500});
  EXPECT_FALSE(Send());
  host.On("/log", {.fault = ScriptedHttp::Fault::Hangup});
  EXPECT_FALSE(Send());
  EXPECT_TRUE(app.log.Has("Send result code = 500 InternalServerError"));
  EXPECT_TRUE(app.log.Has("Send result code = 400 BadRequest"));

  const std::size_t failed = host.Requests().size();
  host.On("/log", {});
  EXPECT_TRUE(Send());
  EXPECT_THAT(Posted(failed), ElementsAre("#kept"));
}

TEST_F(LogUpload, ALineWrittenDuringAnUploadIsNotLost) {
  context->Config()->SetLogReporterUrl(host.Url("/noisy"));
  host.Otherwise([](const ScriptedHttp::Request& post) {
    if (base::Contains(post.body, "#before")) Log::Info("#during");
    return ScriptedHttp::Answer{};
  });
  Log::Info("#before");
  EXPECT_TRUE(Send());
  EXPECT_TRUE(Send());
  EXPECT_THAT(Posted(), ElementsAre("#before", "#during"));
}

base::Routine KeepResult(base::Task<bool> upload, std::optional<bool>* result) {
  *result = co_await upload;
}

TEST_F(LogUpload, OneRunsAtATimeAndEndsWithItsContext) {
  app.waitsForTransfers = false;
  host.On("/log", {.fault = ScriptedHttp::Fault::Silence});
  Log::Info("#kept");
  std::optional<bool> first;
  base::Spawn(KeepResult(context->LogReporter()->SendAsync(), &first));
  ASSERT_TRUE(app.RunUntilPeer([&] { return host.Count("/log") == 1; }));
  EXPECT_FALSE(Send());
  EXPECT_TRUE(app.log.Has("[LogReporter] Already running"));
  context->Dispose();
  app.Frame();
  EXPECT_EQ(first, false);

  QuarnContext::GetInstance();
  EXPECT_FALSE(Send());
  EXPECT_TRUE(app.log.Has("[LogReporter] Invalid apiKey or url"));
}

}  // namespace
}  // namespace Tavro::Quarn
