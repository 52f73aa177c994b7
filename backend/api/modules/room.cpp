/*
 * Sends the requests about game rooms and raises an event when the server pushes that a user left
 * or that a room is dead.
 */
#include "backend/api/modules/room.h"

namespace Tavro::Quarn::Api {

QuarnApiModuleRoom::QuarnApiModuleRoom(AbstractQuarnApiService& quarnApiService)
    : QuarnApiModule(quarnApiService) {
  SubscribeOnMessageReceived({this, &QuarnApiModuleRoom::OnMessageReceived});
}

bool QuarnApiModuleRoom::Join(std::string_view typeID, int roomID, const JoinCallback& callback) {
  // Both fields are sent as given, without IfSet, so a roomID of 0 is part of the message too.
  return Send("room.join", {{"typeID", typeID}, {"roomID", roomID}}, callback);
}

bool QuarnApiModuleRoom::Leave(const LeaveCallback&) {
  // An empty callback goes out in place of the caller's, which is why the parameter has no name.
  return Send("room.leave", {}, LeaveCallback());
}

bool QuarnApiModuleRoom::Broadcast(std::string_view msg, const BroadcastCallback& callback) {
  return Send("room.broadcast", {{"msg", msg}}, callback, "msg");
}

bool QuarnApiModuleRoom::Event(std::string_view actionID, const EventCallback& callback) {
  return Send("room.event", {{"actionID", actionID}}, callback);
}

void QuarnApiModuleRoom::OnMessageReceived(const std::string& messageType,
                                           const std::string& errorCode, const MessageData& data,
                                           int) {
  const Reply push{errorCode, data};
  if (messageType == "room.left") {
    push.Raise(Left, "userID");
  } else if (messageType == "room.dead") {
    // With no keys, the sole parameter gets the error code and the data is not touched, so this
    // push may come without any.
    push.Raise(Dead);
  }
}

}  // namespace Tavro::Quarn::Api
