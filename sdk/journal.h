// Where the local stand-ins write down what they are asked: one JSON line for each call, in the
// data folder, in the order of the calls. Main thread; the lines reach the file a little later,
// from a thread of the journal's own.
#pragma once

#include <string_view>

#include "base/value.h"

namespace sdk {

class Journal {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";

  // `service` is a literal.
  explicit constexpr Journal(std::string_view service) : _service(service) {}

  // Never fails: a line that cannot be written is dropped. Secrets are passed as base::kMask.
  void Record(std::string_view call, const base::Map& values = {}) const;

  // Returns once every line recorded so far is in the file, for whoever reads it. Any thread.
  static void Flush();

 private:
  std::string_view _service;
};

}  // namespace sdk
