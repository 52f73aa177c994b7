#include "base/log.h"

namespace base {

Event<LogKind, std::string_view>& Log::Written() {
  static Event<LogKind, std::string_view> written;
  return written;
}

void Log::Write(LogKind kind, std::string_view text) {
  thread_local bool writing = false;
  if (std::exchange(writing, true)) return;
  // A failing handler has nowhere to report to.
  Written().RaiseEach([](const auto&, const auto&) {}, kind, text);
  writing = false;
}

void Log::Exception(const std::exception_ptr& error) { Write(LogKind::Exception, Describe(error)); }

}  // namespace base
