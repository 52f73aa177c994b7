/*
 * Sends the requests that enter and leave the matchmaking queue, and raises Start when the server
 * pushes a match.
 */
#include "backend/api/modules/matchmaking.h"

namespace Tavro::Quarn::Api {

QuarnApiModuleMatchmaking::QuarnApiModuleMatchmaking(AbstractQuarnApiService& quarnApiService)
    : QuarnApiModule(quarnApiService) {
  SubscribeOnMessageReceived({this, &QuarnApiModuleMatchmaking::OnMessageReceived});
}

bool QuarnApiModuleMatchmaking::Add(std::string_view typeID, const AddCallback& callback) {
  return Send("matchmaking.add", {{"typeID", typeID}}, callback);
}

bool QuarnApiModuleMatchmaking::Remove(const RemoveCallback& callback) {
  return Send("matchmaking.remove", {}, callback);
}

void QuarnApiModuleMatchmaking::OnMessageReceived(const std::string& messageType,
                                                  const std::string& errorCode,
                                                  const MessageData& data, int) {
  if (messageType != "matchmaking.start") return;
  // Start has three parameters and two keys stand here, so the error code is put first. The list
  // of users is read even with no listener, so a push without data throws either way.
  Reply{errorCode, data}.Raise(Start, "roomID", "users");
}

}  // namespace Tavro::Quarn::Api
