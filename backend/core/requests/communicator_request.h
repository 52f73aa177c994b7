// A request that needs the login. One for a room also waits until a room is joined. Main thread.
#pragma once

#include "backend/core/requests/request.h"

namespace Tavro::Quarn {

class AuthSubsystem;

class QuarnCommunicatorRequest : public AbstractCommunicatorRequest {
 public:
  static std::shared_ptr<QuarnCommunicatorRequest> Create(
      base::Handle<QuarnCommunicator> communicator, base::Handle<AuthSubsystem> authSubsystem,
      std::string messageType, std::optional<QuarnObject> data = {});

  bool WaitingForRoomJoined() const { return _waitingForRoomJoined; }

  void Dispose() override;
  bool Equals(const AbstractCommunicatorRequest& other) const override;

 protected:
  QuarnCommunicatorRequest(base::Handle<QuarnCommunicator> communicator,
                           base::Handle<AuthSubsystem> authSubsystem, std::string messageType,
                           std::optional<QuarnObject> data);

  bool CheckCommunicatorValid() const override;
  bool CheckCommunicatorReady() const override;
  void OnCommunicatorReady() override;
  void OnWillReconnect() override;
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const std::optional<QuarnObject>& data, int requestId) override;

 private:
  bool IsRoomLeave() const;
  bool NeedsRoom() const;

  base::Handle<AuthSubsystem> _authSubsystem;
  bool _waitingForRoomJoined = false;
};

}  // namespace Tavro::Quarn
