// One call to the backend. It waits until it can be sent, shares the answer of an equal pending
// request where its type allows that, and is sent again when the service is offline. It is used
// once, and its communicator holds it until it is done. Main thread.
//
//   context->CreateRequest("attr.get", data)->Request({this, &Profile::OnAnswer});
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/core/client/communicator.h"

namespace Tavro::Quarn {

class AbstractCommunicatorRequest
    : public std::enable_shared_from_this<AbstractCommunicatorRequest> {
 public:
  // Gets the error code and the answer's data, at most once, when the request is already disposed.
  // The client's own codes come with an empty map. It is not called for a request that is
  // disposed, as those are that still wait to be sent when the communicator gives up.
  using ResponseHandler = base::Delegate<const std::string&, const std::optional<QuarnObject>&>;

  static constexpr int RETRIES_COUNT = 3;
  static constexpr std::chrono::milliseconds RETRY_DELAY_MS{1000};

  virtual ~AbstractCommunicatorRequest() = default;

  // A second call sends nothing.
  void Request(ResponseHandler callback = nullptr);
  void Request(std::optional<QuarnObject> data, ResponseHandler callback);
  virtual void Dispose();

  // An empty one is taken from the data's "t" when the request is sent.
  const std::string& MessageType() const { return _messageType; }
  const std::optional<QuarnObject>& Data() const { return _data; }
  void SetData(std::optional<QuarnObject> data) { _data = std::move(data); }

  virtual bool Equals(const AbstractCommunicatorRequest& other) const;

 protected:
  AbstractCommunicatorRequest(base::Handle<QuarnCommunicator> communicator, std::string messageType,
                              std::optional<QuarnObject> data);

  // Takes over a request that has just been made, and puts it on its communicator's list.
  template <class Kind>
  static std::shared_ptr<Kind> Enlist(Kind* made) {
    std::shared_ptr<Kind> request(made);
    request->AddToCommunicator();
    return request;
  }

  virtual bool CheckCommunicatorValid() const;
  virtual bool CheckCommunicatorReady() const;
  virtual void OnCommunicatorReady();
  virtual void OnWillReconnect();
  virtual void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                                 const std::optional<QuarnObject>& data, int requestId);

  // Empty once the request is disposed.
  const base::Handle<QuarnCommunicator>& Communicator() const { return _communicator; }
  int RequestId() const { return _requestId; }
  bool HasCallback() const { return static_cast<bool>(_callback); }

  // Calls OnCommunicatorReady(), unless the request has been disposed by then.
  base::Delegate<> ReadyHandler();
  void Subscribe(bool waitForResponse);
  void StopWaiting();
  void DoSendRequest();
  void Fail(const std::string& errorCode);

 private:
  void AddToCommunicator();
  void SendRequest();
  void Resume();
  void OnConnectionClosed(bool willRetry);
  bool IsMergeable() const;
  int FindEqualRequestId() const;
  void InvokeCallback(const std::string& errorCode, const std::optional<QuarnObject>& data);

  base::Handle<QuarnCommunicator> _communicator;
  std::string _messageType;
  std::optional<QuarnObject> _data;
  ResponseHandler _callback;
  int _requestId = 0;
  int _retriesLeft = RETRIES_COUNT;
  bool _sent = false;
  bool _waitingForResponse = false;
  base::Timer _retry;
};

// Needs only an open connection.
class UnauthorizedRequest : public AbstractCommunicatorRequest {
 public:
  static std::shared_ptr<UnauthorizedRequest> Create(base::Handle<QuarnCommunicator> communicator,
                                                     std::string messageType,
                                                     std::optional<QuarnObject> data = {});

  bool Equals(const AbstractCommunicatorRequest& other) const override;

 protected:
  using AbstractCommunicatorRequest::AbstractCommunicatorRequest;
};

}  // namespace Tavro::Quarn
