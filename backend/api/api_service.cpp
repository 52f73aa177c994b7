/*
 * Stands between the API modules and the communicator: requests go through the factory,
 * subscriptions and mergeable types go to the communicator itself, and attribute writes wait in
 * one batch for each value type. BodyFor looks for a pending request only when the type has been
 * registered as mergeable before.
 */
#include "backend/api/api_service.h"

#include <algorithm>

namespace Tavro::Quarn::Api {

AbstractQuarnApiService::AbstractQuarnApiService(base::Handle<QuarnCommunicator> communicator,
                                                 RequestFactoryMethod requestFactory)
    : _communicator(communicator), _requestFactory(std::move(requestFactory)) {}

void AbstractQuarnApiService::Dispose() {
  _disposed = true;
  for (auto& [valueType, writes] : _pendingWrites) writes.Drop();
}

std::shared_ptr<AbstractCommunicatorRequest> AbstractQuarnApiService::CreateRequest(
    const std::string& messageType, const MessageData& data) const {
  return _requestFactory(messageType, data);
}

void AbstractQuarnApiService::SubscribeOnMessageReceived(
    const QuarnCommunicator::MessageReceivedHandler& handler) const {
  _communicator->MessageReceived.AddOnce(handler);
}

void AbstractQuarnApiService::AddMergeableRequestType(QuarnRequestDescriptor descriptor) const {
  _communicator->MergeableRequestTypes.push_back(std::move(descriptor));
}

QuarnObject AbstractQuarnApiService::BodyFor(const std::string& messageType,
                                             const QuarnObject& arguments) const {
  if (!_communicator || std::ranges::count(_communicator->MergeableRequestTypes, messageType,
                                           &QuarnRequestDescriptor::MessageType) == 0) {
    return arguments;
  }
  for (const auto& request : _communicator->Requests()) {
    if (request->MessageType() != messageType || !request->Data()) continue;
    // The stamps come off a copy, because the pending request keeps its own.
    base::Map unstamped = request->Data()->Clone();
    unstamped.Remove("debugID");
    unstamped.Remove("ckey");
    if (unstamped == arguments) return *request->Data();
  }
  return arguments;
}

void AbstractQuarnApiService::QueueWrite(std::type_index valueType, PendingWrites::Write write) {
  // The first write of a type builds its batch inside the map. A std::map does not move its
  // elements, so the `this` that a batch's timer captures stays valid as other types are added.
  PendingWrites& writes = _pendingWrites.try_emplace(valueType, *this).first->second;
  writes.Add(std::move(write));
  // Adding first and dropping at once gives a late write the same warning as those that were
  // queued at disposal.
  if (_disposed) writes.Drop();
}

}  // namespace Tavro::Quarn::Api
