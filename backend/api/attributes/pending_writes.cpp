/*
 * Gathers attribute writes into one entry for each key and sends them together. The first Add of a
 * batch starts the timer, Flush sends the batch when it fires, and Drop cancels the timer and logs
 * what is lost.
 */
#include "backend/api/attributes/pending_writes.h"

#include <algorithm>

#include "backend/api/api_service.h"
#include "backend/api/modules/user_attr.h"
#include "backend/api/reply.h"
#include "base/log.h"

namespace Tavro::Quarn::Api {

void PendingWrites::Add(Write write) {
  // Later writes do not restart the timer: one at 0 ms and another at 250 ms both go out at about
  // 300 ms.
  if (_setRequests.empty()) {
    _flush = base::Timer::After(std::chrono::milliseconds(SET_REQUEST_DELAY_MILLISECONDS),
                                [this] { Flush(); });
  }
  // A key written again keeps its place: a=1, b=2, a=3 goes out as a=3, b=2.
  auto entry = std::ranges::find(_setRequests, write.key, &SetRequest::key);
  if (entry == _setRequests.end()) entry = _setRequests.insert(entry, {.key = write.key});
  entry->value = std::move(write.value);
  if (write.callback) entry->callbacks.push_back(std::move(write.callback));
}

void PendingWrites::Drop() {
  _flush.Cancel();
  for (const SetRequest& entry : std::exchange(_setRequests, {})) {
    base::Log::Warning("The write of the attribute {0} is dropped: its context is disposed",
                       entry.key);
  }
}

void PendingWrites::Flush() {
  base::List entries;
  std::vector<SetCallback> callbacks;
  // The exchange empties the queue, so the next write starts a new batch with its own timer.
  for (const SetRequest& entry : std::exchange(_setRequests, {})) {
    entries.Add(WriteValue(UserAttributeSetMulti(entry.key, entry.value, "set")));
    callbacks.insert(callbacks.end(), entry.callbacks.begin(), entry.callbacks.end());
  }

  const auto request = _service.CreateRequest("attr.setMulti", QuarnObject{{"data", entries}});
  if (!request) return;
  request->Request([callbacks](const std::string& errorCode, const MessageData& data) {
    for (const SetCallback& callback : callbacks) {
      Reply{errorCode, data}.Call(callback, "key", "val");
    }
  });
}

}  // namespace Tavro::Quarn::Api
