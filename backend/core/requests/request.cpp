#include "backend/core/requests/request.h"

#include <algorithm>
#include <utility>

#include "backend/core/config/vocabulary.h"

namespace Tavro::Quarn {
namespace {

using Self = AbstractCommunicatorRequest;

Logger Log() { return QuarnServices::LogService()->GetLogger("AbstractCommunicatorRequest"); }

// Nested maps and lists are held only when they are the very same ones.
bool Holds(const QuarnObject& data, const QuarnObject& wanted) {
  QuarnObject held;
  for (const auto& [key, value] : wanted) {
    if (const base::Value* found = data.Find(key)) held.Set(key, *found);
  }
  return QuarnObject::ContentEquals(held, wanted);
}

}  // namespace

AbstractCommunicatorRequest::AbstractCommunicatorRequest(
    base::Handle<QuarnCommunicator> communicator, std::string messageType,
    std::optional<QuarnObject> data)
    : _communicator(std::move(communicator)),
      _messageType(std::move(messageType)),
      _data(std::move(data)) {}

void AbstractCommunicatorRequest::AddToCommunicator() {
  if (_communicator) _communicator->_requests.push_back(shared_from_this());
}

void AbstractCommunicatorRequest::Request(std::optional<QuarnObject> data,
                                          ResponseHandler callback) {
  _data = std::move(data);
  Request(std::move(callback));
}

void AbstractCommunicatorRequest::Request(ResponseHandler callback) {
  if (std::exchange(_sent, true)) return;
  _callback = std::move(callback);
  SendRequest();
}

void AbstractCommunicatorRequest::SendRequest() {
  const auto self = shared_from_this();
  if (!CheckCommunicatorValid()) return Fail(QuarnErrorCodes::NOT_READY);
  if (_messageType.empty() && _data) _messageType = _data->SafeGetString("t");
  if (_messageType.empty()) return Fail(QuarnErrorCodes::INVALIND_DATA);

  if (CheckCommunicatorReady()) {
    OnCommunicatorReady();
  } else {
    OnConnectionClosed(/*willRetry=*/true);
  }
}

bool AbstractCommunicatorRequest::CheckCommunicatorValid() const {
  return static_cast<bool>(_communicator);
}

bool AbstractCommunicatorRequest::CheckCommunicatorReady() const {
  return _communicator && _communicator->Connected();
}

base::Delegate<> AbstractCommunicatorRequest::ReadyHandler() { return {this, &Self::Resume}; }

void AbstractCommunicatorRequest::Resume() {
  // The subscription outlasts the wait, and a request that is on its way must not go out twice.
  if (_communicator && _requestId == 0) OnCommunicatorReady();
}

void AbstractCommunicatorRequest::OnCommunicatorReady() {
  Subscribe(HasCallback());
  DoSendRequest();
}

void AbstractCommunicatorRequest::Subscribe(bool waitForResponse) {
  _communicator->ConnectionFailed.AddOnce({this, &Self::OnConnectionClosed});
  if (!waitForResponse) return;
  _waitingForResponse = true;
  _communicator->MessageReceived.AddOnce({this, &Self::OnMessageReceived});
}

void AbstractCommunicatorRequest::StopWaiting() {
  _communicator->ConnectionSucceeded -= ReadyHandler();
  _communicator->MessageReceived -= {this, &Self::OnMessageReceived};
}

void AbstractCommunicatorRequest::DoSendRequest() {
  _requestId = IsMergeable() ? FindEqualRequestId() : 0;
  if (_requestId != 0) {
    Log()->Trace("DoSendRequest - Same request found: {0}, id = {1}, mWaitingForResponse = {2}",
                 _messageType, _requestId, _waitingForResponse ? "True" : "False");
    if (!_waitingForResponse) Dispose();
    return;
  }

  if (CheckCommunicatorReady())
    _requestId = _communicator->_client->SendRequest(_messageType, _data);
  // Sending can itself end the connection, and then no answer will come.
  if (_requestId == 0 || !CheckCommunicatorReady()) return Fail(QuarnErrorCodes::NOT_READY);
  // It stays for this turn, so that an equal request made in the same breath can merge with it.
  if (!_waitingForResponse) base::PostToMain(base::Delegate<>(this, &Self::Dispose));
}

bool AbstractCommunicatorRequest::IsMergeable() const {
  const auto& kinds = _communicator->MergeableRequestTypes;
  return std::any_of(kinds.begin(), kinds.end(), [this](const QuarnRequestDescriptor& kind) {
    return kind.MessageType == _messageType && (!kind.Data || !_data || Holds(*_data, *kind.Data));
  });
}

int AbstractCommunicatorRequest::FindEqualRequestId() const {
  for (const auto& other : _communicator->_requests) {
    if (other.get() == this) break;
    // The id of a request that has had its answer would be waited on for ever.
    const bool answered =
        other->_retry.IsPending() ||
        (other->_requestId != 0 && other->_requestId == _communicator->_lastAnsweredId);
    if (!answered && other->Equals(*this)) return other->_requestId;
  }
  return 0;
}

void AbstractCommunicatorRequest::OnMessageReceived(const std::string& messageType,
                                                    const std::string& errorCode,
                                                    const std::optional<QuarnObject>& data,
                                                    int requestId) {
  if (!_communicator || messageType != _messageType) return;
  if (requestId != 0 && requestId != _requestId) return;
  if (errorCode == QuarnErrorCodes::SERVICE_OFFLINE && _retriesLeft > 0) {
    --_retriesLeft;
    _retry = base::Timer::After(RETRY_DELAY_MS, base::Delegate<>(this, &Self::SendRequest));
    return;
  }
  InvokeCallback(errorCode, data);
}

void AbstractCommunicatorRequest::OnConnectionClosed(bool willRetry) {
  if (!_communicator) return;
  if (_requestId != 0) {
    Log()->Trace("Disposing request {0} {1}", _requestId, _messageType);
    Fail(QuarnErrorCodes::NOT_READY);
  } else if (willRetry) {
    _waitingForResponse = false;
    OnWillReconnect();
  } else {
    Dispose();
  }
}

void AbstractCommunicatorRequest::OnWillReconnect() {
  StopWaiting();
  Log()->Trace("Waiting for connection - {0}", _messageType);
  _communicator->ConnectionSucceeded += ReadyHandler();
}

void AbstractCommunicatorRequest::Fail(const std::string& errorCode) {
  InvokeCallback(errorCode, QuarnObject());
}

void AbstractCommunicatorRequest::InvokeCallback(const std::string& errorCode,
                                                 const std::optional<QuarnObject>& data) {
  const ResponseHandler callback = _callback;
  Dispose();
  try {
    callback(errorCode, data);
  } catch (...) {
    Log()->Trace("{0} Callback invokation error: {1}", _messageType,
                 base::Describe(std::current_exception()));
  }
}

void AbstractCommunicatorRequest::Dispose() {
  const auto self = shared_from_this();
  if (_communicator) {
    std::erase(_communicator->_requests, self);
    StopWaiting();
    _communicator->ConnectionFailed -= {this, &Self::OnConnectionClosed};
    _communicator = nullptr;
  }
  _retry.Cancel();
  _waitingForResponse = false;
  _callback = nullptr;
}

bool AbstractCommunicatorRequest::Equals(const AbstractCommunicatorRequest& other) const {
  return _messageType == other._messageType && QuarnObject::ContentEquals(_data, other._data);
}

std::shared_ptr<UnauthorizedRequest> UnauthorizedRequest::Create(
    base::Handle<QuarnCommunicator> communicator, std::string messageType,
    std::optional<QuarnObject> data) {
  return Enlist(
      new UnauthorizedRequest(std::move(communicator), std::move(messageType), std::move(data)));
}

bool UnauthorizedRequest::Equals(const AbstractCommunicatorRequest& other) const {
  return dynamic_cast<const UnauthorizedRequest*>(&other) &&
         AbstractCommunicatorRequest::Equals(other);
}

}  // namespace Tavro::Quarn
