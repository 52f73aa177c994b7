// Where the local stand-ins write down what they are asked: one JSON line for each call, in the
// data folder. Main thread.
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

 private:
  std::string_view _service;
};

}  // namespace sdk
