/*
 * Checks the logger factory, the event dispatcher and the reader of built-in files on a running
 * engine. The three suite names are aliases of one fixture, so each test starts with an engine and
 * a temporary folder of its own. Log lines are compared as whole lists where nothing else may be
 * written, which is why the log is cleared first.
 */
#include "engine/scene/application.h"
#include "framework/events/event_dispatcher.h"
#include "framework/files/streaming_assets_reader.h"
#include "framework/logging/engine_logger.h"
#include "tests/framework/framework_test.h"

namespace {

using base::LogKind;
using Tavro::Engine::StreamingAssetsReader;
using Tavro::Framework::EventDispatcher;
using Tavro::Logging::Engine::EngineLoggerFactory;
using testing::ElementsAre;

using Logging = support::FrameworkTest;
using Dispatcher = support::FrameworkTest;
using BuiltInFiles = support::FrameworkTest;

TEST_F(Logging, LinesAreRoutedByLevel) {
  EngineLoggerFactory factory;
  const auto logger = factory.CreateLogger("Net");
  log.Clear();
  // An empty name leaves out the bracketed prefix that "Net" gets.
  factory.CreateLogger("")->Trace("plain {0}", 1);
  // Critical comes out as a warning, a kind below Error.
  logger->Critical("critical");
  logger->Error("error");
  // The exception is logged in place of the message passed with it.
  logger->Error(std::make_exception_ptr(std::runtime_error("thrown")), "unsaid");
  logger->Write(Tavro::Logging::LogLevel::None, nullptr, "unsaid");

  const std::string time = "<i>15.06.2025 12:00:00 UTC</i> ";
  EXPECT_THAT(log.Lines(LogKind::Info), ElementsAre(time + "plain 1"));
  EXPECT_THAT(log.Lines(LogKind::Warning), ElementsAre(time + "[Net] critical"));
  EXPECT_THAT(log.Lines(LogKind::Error), ElementsAre(time + "[Net] error"));
  EXPECT_TRUE(log.Has("thrown", LogKind::Exception));
  EXPECT_FALSE(log.Has("unsaid"));
}

TEST_F(Logging, ADisposedFactoryLeavesTheQuitEventAndStillWorks) {
  EngineLoggerFactory factory;
  // Bound to an object and a method, this delegate equals the one that the factory subscribed, so
  // Contains can find it.
  const base::Delegate<> dispose(&factory, &EngineLoggerFactory::Dispose);
  EXPECT_TRUE(engine::Application::Quitting().Contains(dispose));
  factory.Dispose();
  EXPECT_FALSE(engine::Application::Quitting().Contains(dispose));
  factory.CreateLogger("Late")->Debug("still here");
  EXPECT_TRUE(log.Has("[Late] still here"));
}

struct Ping final : Tavro::Framework::IEvent {};
struct Pong final : Tavro::Framework::IEvent {};

TEST_F(Dispatcher, AListenerHearsItsTypeOnceAndKeepsItsPlace) {
  std::string heard;
  const base::Delegate<const Ping&> late = [&](const Ping&) { heard += 'c'; };
  const base::Delegate<const Ping&> first = [&](const Ping&) {
    heard += 'a';
    // Added in the middle of a dispatch, this listener is first heard at the next one. The first
    // Ping gives "ab", Pong nothing, and the second Ping "abc".
    EventDispatcher::AddListener(late);
  };
  EventDispatcher::AddListener(first);
  EventDispatcher::AddListener<Ping>([&](const Ping&) { heard += 'b'; });
  // Adding a listener again neither doubles it nor moves it behind 'b'.
  EventDispatcher::AddListener(first);

  EventDispatcher::Dispatch(Ping{});
  EventDispatcher::Dispatch(Pong{});
  EventDispatcher::Dispatch(Ping{});
  EXPECT_EQ(heard, "ababc");
}

TEST_F(BuiltInFiles, AReadStartsTheReaderAndNeedsNoCatalog) {
  // The mark is three bytes and the text four: reading as bytes gives 7, while reading as text
  // drops the mark.
  WriteBuiltIn("tables/a.txt", "\xEF\xBB\xBFtext");
  const std::string full = StreamingAssetsReader::GetFullPath("tables/a.txt");
  // No Initialize comes before this: the read starts the reader itself, and the absent catalog
  // costs one logged error, not the read.
  EXPECT_EQ(Await(StreamingAssetsReader::ReadTextAsync("tables/a.txt")), "text");
  EXPECT_EQ(Await(StreamingAssetsReader::ReadBytesAsync(full)).value().size(), 7);
  EXPECT_TRUE(StreamingAssetsReader::IsInitialized());
  EXPECT_EQ(log.Count("StreamingAssets catalog is empty", LogKind::Error), 1);

  log.Clear();
  std::stop_source cancelled;
  cancelled.request_stop();
  // A cancelled read gives nothing and logs nothing, so the list below has no line for it.
  EXPECT_FALSE(Await(StreamingAssetsReader::ReadTextAsync(full, cancelled.get_token())));
  EXPECT_FALSE(Await(StreamingAssetsReader::ReadTextAsync("missing")));
  WriteBuiltIn("huge.json", "");
  // Growing an empty file puts it one byte over the limit without writing its contents.
  std::filesystem::resize_file(StreamingAssetsReader::GetFullPath("huge.json"),
                               base::kMaxFileSize + 1);
  EXPECT_FALSE(Await(StreamingAssetsReader::ReadBytesAsync("huge.json")));
  EXPECT_THAT(log.Lines(),
              ElementsAre(testing::EndsWith("builtin/missing': No such file or directory"),
                          testing::EndsWith(fmt::format("huge.json': It is larger than the read "
                                                        "limit of {} bytes",
                                                        base::kMaxFileSize))));
}

TEST_F(BuiltInFiles, EveryInitializationWaitsForTheOneCatalog) {
  // The mark, the spaces, both kinds of line end and the blank lines must all go, leaving two
  // names.
  WriteBuiltIn("__catalog__.txt", "\xEF\xBB\xBF a.json \r\n\r\n  \nb/c.jpg");
  int ready = 0;
  for (int call = 0; call < 2; ++call) {
    // This adds 1 only if the reader is ready when the callback runs, so 2 means that both callers
    // waited.
    StreamingAssetsReader::Initialize([&] { ready += StreamingAssetsReader::IsInitialized(); });
  }
  Advance(3 * kFrame);
  EXPECT_EQ(ready, 2);
  const auto& reader = dynamic_cast<Tavro::Engine::AndroidStreamingAssetsReader&>(
      StreamingAssetsReader::GetInstance());
  EXPECT_THAT(reader.Catalog().value(), ElementsAre("a.json", "b/c.jpg"));
}

}  // namespace
