// Keeps the latest lines of the log, from any thread, and uploads them to the backend on request.
// All reporters share one list, which is filled from the first one's making to the end of the run.
// A reporter is owned by a std::shared_ptr and used on the main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/handle.h"
#include "base/task.h"

namespace Tavro {

namespace Quarn {
class QuarnContext;
}

class LogReporter final : public base::Trackable, public std::enable_shared_from_this<LogReporter> {
 public:
  // Beyond this much memory the oldest lines give way.
  static constexpr std::size_t kMaxKeptBytes = 2 << 20;
  static constexpr std::size_t kMaxPortionLength = 204800;

  explicit LogReporter(Quarn::QuarnContext& context);

  // True when every portion was accepted; only then do the lines that were sent leave the list.
  base::Task<bool> SendAsync();
  // Makes an upload that is under way fail. The capture goes on.
  void Dispose();

  // For the inside of a JSON text, in ASCII.
  static std::string Escape(std::string_view text);

 private:
  class Upload;

  static base::Task<bool> Send(std::shared_ptr<LogReporter> self);

  base::Handle<Quarn::QuarnContext> _quarnContext;
  // Alive while an upload runs.
  std::weak_ptr<Upload> _upload;
};

}  // namespace Tavro
