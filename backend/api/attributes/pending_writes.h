// The writes of one service's attributes of one value type, which go out together as one
// "attr.setMulti" request. Main thread.
#pragma once

#include <string>
#include <vector>

#include "base/event.h"
#include "base/runtime.h"
#include "base/value.h"

namespace Tavro::Quarn::Api {

class AbstractQuarnApiService;

class PendingWrites {
 public:
  // Counted from the first write of a batch.
  static constexpr int SET_REQUEST_DELAY_MILLISECONDS = 300;

  // The error code, the key and the value.
  using SetCallback = base::Delegate<const std::string&, const std::string&, const base::Value&>;

  struct Write {
    std::string key;
    base::Value value;
    SetCallback callback;
  };

  explicit PendingWrites(const AbstractQuarnApiService& service) : _service(service) {}

  // Replaces the queued value of the same key; the callbacks of both are kept.
  void Add(Write write);
  // Sends nothing and calls no callback.
  void Drop();

 private:
  struct SetRequest {
    std::string key;
    base::Value value;
    std::vector<SetCallback> callbacks;
  };

  void Flush();

  const AbstractQuarnApiService& _service;
  std::vector<SetRequest> _setRequests;
  base::Timer _flush;
};

}  // namespace Tavro::Quarn::Api
