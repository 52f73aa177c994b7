// Game rooms and their pushes. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "backend/api/api_module.h"

namespace Tavro::Quarn::Api {

// The constructor subscribes the module to incoming messages, so Left and Dead can be raised
// without a request from here. Both pass on the error code of the push, which a handler should
// look at first.
class QuarnApiModuleRoom : public QuarnApiModule {
 public:
  using JoinCallback = Callback<void(const std::string& errorCode)>;
  using LeaveCallback = Callback<void()>;
  using BroadcastCallback = Callback<void(const std::string& errorCode, const std::string& msg)>;
  using EventCallback = Callback<void(const std::string& errorCode)>;
  using LeftHandler = Callback<void(const std::string& errorCode, int userID)>;
  using DeadHandler = Callback<void(const std::string& errorCode)>;

  explicit QuarnApiModuleRoom(AbstractQuarnApiService& quarnApiService);

  bool Join(std::string_view typeID, int roomID, const JoinCallback& callback = {});
  // The callback is never called.
  bool Leave(const LeaveCallback& callback = {});
  // The callback gets back a msg read from the answer, not the argument kept from this call.
  bool Broadcast(std::string_view msg, const BroadcastCallback& callback = {});
  bool Event(std::string_view actionID, const EventCallback& callback = {});

  // userID is read from the push's data, so with a listener a push without data throws.
  EventOf<LeftHandler> Left;
  EventOf<DeadHandler> Dead;

 private:
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const MessageData& data, int requestId);
};

}  // namespace Tavro::Quarn::Api
