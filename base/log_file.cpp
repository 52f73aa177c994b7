/*
 * Turns each log message into one timestamped line, writes it through a rotating spdlog sink and,
 * if asked, prints it on stderr too. LogFile adds its handler to Log::Written() and takes it out
 * again when destroyed; the clock is held by reference and must outlive it.
 */
#include "base/log_file.h"

#include <cstdio>

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

namespace base {
namespace {

// 2 << 20 is 2,097,152 bytes, so with two older files one path takes up about 6 MiB.
constexpr std::size_t kLargestFile = 2 << 20;
constexpr std::size_t kOlderFiles = 2;

std::string_view Label(LogKind kind) {
  constexpr std::string_view kLabels[] = {"info", "warning", "error", "exception"};
  return kLabels[static_cast<int>(kind)];
}

}  // namespace

RotatingFile::RotatingFile(const Path& path)
    : _logger(std::make_shared<spdlog::logger>(
          "", std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), kLargestFile,
                                                                     kOlderFiles))) {
  _logger->set_pattern("%v");
  // Lines are logged at info level, so this flushes after each one.
  _logger->flush_on(spdlog::level::info);
  _logger->set_error_handler([](const std::string&) {});
}

void RotatingFile::Append(std::string_view line) {
  _logger->log(spdlog::level::info, spdlog::string_view_t(line.data(), line.size()));
}

LogFile::LogFile(const Path& path, const Clock& clock, bool echo)
    : _handler(
          [file = RotatingFile(path), &clock, echo](LogKind kind, std::string_view text) mutable {
            const UtcTime now = clock.UtcNow();
            // Seven milliseconds past the second are written as ".007".
            const std::string line =
                fmt::format("{}.{:03} [{}] {}", FormatTime(now, "%F %T"),
                            ToMilliseconds(now.time_since_epoch()) % 1000, Label(kind), text);
            file.Append(line);
            if (echo) fmt::print(stderr, "{}\n", line);
          }) {
  Log::Written() += _handler;
}

LogFile::~LogFile() { Log::Written() -= _handler; }

}  // namespace base
