#include "framework/logging/logger.h"

namespace Tavro::Logging {

void ILogger::WriteFormatted(LogLevel level, const std::exception_ptr& exception,
                             fmt::string_view format, fmt::format_args args) {
  Log(level, exception, [&](const std::exception_ptr&) { return fmt::vformat(format, args); });
}

}  // namespace Tavro::Logging
