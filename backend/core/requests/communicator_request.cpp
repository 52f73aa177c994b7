#include "backend/core/requests/communicator_request.h"

#include <utility>

#include "backend/core/auth/auth_subsystem.h"
#include "backend/core/config/vocabulary.h"

namespace Tavro::Quarn {
namespace {

Logger Log() { return QuarnServices::LogService()->GetLogger("QuarnCommunicatorRequest"); }

}  // namespace

std::shared_ptr<QuarnCommunicatorRequest> QuarnCommunicatorRequest::Create(
    base::Handle<QuarnCommunicator> communicator, base::Handle<AuthSubsystem> authSubsystem,
    std::string messageType, std::optional<QuarnObject> data) {
  return Enlist(new QuarnCommunicatorRequest(std::move(communicator), std::move(authSubsystem),
                                             std::move(messageType), std::move(data)));
}

QuarnCommunicatorRequest::QuarnCommunicatorRequest(base::Handle<QuarnCommunicator> communicator,
                                                   base::Handle<AuthSubsystem> authSubsystem,
                                                   std::string messageType,
                                                   std::optional<QuarnObject> data)
    : AbstractCommunicatorRequest(std::move(communicator), std::move(messageType), std::move(data)),
      _authSubsystem(std::move(authSubsystem)) {}

bool QuarnCommunicatorRequest::IsRoomLeave() const {
  return MessageType() == QuarnMessageTypes::ROOM_LEAVE;
}

bool QuarnCommunicatorRequest::NeedsRoom() const {
  return MessageType().starts_with(QuarnMessageTypes::PREFIX_ROOM) &&
         MessageType() != QuarnMessageTypes::ROOM_JOIN && !IsRoomLeave();
}

bool QuarnCommunicatorRequest::CheckCommunicatorValid() const {
  return Communicator() && !(IsRoomLeave() && Communicator()->RoomJoined() == false);
}

bool QuarnCommunicatorRequest::CheckCommunicatorReady() const {
  return Communicator() && Communicator()->LoggedIn();
}

void QuarnCommunicatorRequest::OnCommunicatorReady() {
  _waitingForRoomJoined = NeedsRoom() && Communicator()->RoomJoined() != true;
  Subscribe((HasCallback() || _waitingForRoomJoined) && !IsRoomLeave());
  if (!_waitingForRoomJoined) DoSendRequest();
}

void QuarnCommunicatorRequest::OnWillReconnect() {
  StopWaiting();
  if (!Communicator()->AllowRequestsToWaitForLogin || !_authSubsystem) {
    return Fail(QuarnErrorCodes::NOT_READY);
  }
  Log()->Trace("Waiting for login - {0} - {1}", MessageType(),
               Data() ? MaskCredentials(*Data()).ToJSONString() : "");
  _authSubsystem->LoginSucceeded.AddOnce(ReadyHandler());
}

void QuarnCommunicatorRequest::OnMessageReceived(const std::string& messageType,
                                                 const std::string& errorCode,
                                                 const std::optional<QuarnObject>& data,
                                                 int requestId) {
  if (!Communicator()) return;
  if (_waitingForRoomJoined && Communicator()->RoomJoined() == true) {
    Log()->Trace("OnMessageReceived - Room joined. Send {0}, id = {1}", MessageType(), RequestId());
    _waitingForRoomJoined = false;
    DoSendRequest();
  } else {
    AbstractCommunicatorRequest::OnMessageReceived(messageType, errorCode, data, requestId);
  }
}

void QuarnCommunicatorRequest::Dispose() {
  if (_authSubsystem) _authSubsystem->LoginSucceeded -= ReadyHandler();
  AbstractCommunicatorRequest::Dispose();
}

bool QuarnCommunicatorRequest::Equals(const AbstractCommunicatorRequest& other) const {
  return dynamic_cast<const QuarnCommunicatorRequest*>(&other) &&
         AbstractCommunicatorRequest::Equals(other);
}

}  // namespace Tavro::Quarn
