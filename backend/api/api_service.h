// Base of an API service: what its modules and attributes use to reach the backend. Main thread.
//
// A service is owned by a std::shared_ptr. The pointers that it hands out to its parts keep all of
// it alive, so a module may be kept after its context has been disposed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "backend/api/attributes/pending_writes.h"
#include "backend/api/reply.h"
#include "backend/core/client/communicator.h"
#include "backend/core/requests/request.h"

namespace Tavro::Quarn::Api {

class AbstractQuarnApiService : public std::enable_shared_from_this<AbstractQuarnApiService> {
 public:
  // May give null, and throws while the context is disposed.
  using RequestFactoryMethod = std::function<std::shared_ptr<AbstractCommunicatorRequest>(
      const std::string& messageType, const MessageData& data)>;

  AbstractQuarnApiService(base::Handle<QuarnCommunicator> communicator,
                          RequestFactoryMethod requestFactory);
  AbstractQuarnApiService(const AbstractQuarnApiService&) = delete;
  AbstractQuarnApiService& operator=(const AbstractQuarnApiService&) = delete;
  virtual ~AbstractQuarnApiService() = default;

  // Drops the attribute writes that are queued, and any later ones: the next login may be another
  // account's.
  virtual void Dispose();

  std::shared_ptr<AbstractCommunicatorRequest> CreateRequest(const std::string& messageType,
                                                             const MessageData& data) const;
  // A handler is subscribed at most once.
  void SubscribeOnMessageReceived(const QuarnCommunicator::MessageReceivedHandler& handler) const;
  void AddMergeableRequestType(QuarnRequestDescriptor descriptor) const;

  // The body of a pending request of a mergeable type that has these arguments, or else the
  // arguments themselves. The client stamps a body when it sends it, so a fresh one would not equal
  // it, and the two requests would not be merged.
  QuarnObject BodyFor(const std::string& messageType, const QuarnObject& arguments) const;

  // Adds the write to the batch of the attributes of `valueType`.
  void QueueWrite(std::type_index valueType, PendingWrites::Write write);

  template <class Part>
  std::shared_ptr<Part> Share(Part& part) {
    return {shared_from_this(), &part};
  }

 protected:
  // A derived service overrides this and calls it from its own constructor.
  virtual void InitMergeableRequestTypes() {}

 private:
  base::Handle<QuarnCommunicator> _communicator;
  RequestFactoryMethod _requestFactory;
  std::map<std::type_index, PendingWrites> _pendingWrites;
  bool _disposed = false;
};

}  // namespace Tavro::Quarn::Api
