// Files of lines that are rotated before they grow large, and the log's copy in one. Any thread.
#pragma once

#include <memory>
#include <string_view>

#include "base/clock.h"
#include "base/files.h"
#include "base/log.h"

namespace spdlog {
class logger;
}

namespace base {

class RotatingFile {
 public:
  // Throws when the file cannot be opened.
  explicit RotatingFile(const Path& path);

  // The line is with the system when this returns. One that cannot be written is dropped.
  void Append(std::string_view line);

 private:
  std::shared_ptr<spdlog::logger> _logger;
};

// Copies the log to a file, and to the terminal if asked, for as long as it lives.
class LogFile {
 public:
  LogFile(const Path& path, const Clock& clock, bool echo);
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

 private:
  Delegate<LogKind, std::string_view> _handler;
};

}  // namespace base
