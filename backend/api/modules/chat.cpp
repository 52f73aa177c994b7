#include "backend/api/modules/chat.h"

namespace Tavro::Quarn::Api {

QuarnApiModuleChat::QuarnApiModuleChat(AbstractQuarnApiService& quarnApiService)
    : QuarnApiModule(quarnApiService) {
  SubscribeOnMessageReceived({this, &QuarnApiModuleChat::OnMessageReceived});
}

bool QuarnApiModuleChat::Last(const LastCallback& callback) {
  return Send("chat.last", {}, callback, "list");
}

bool QuarnApiModuleChat::Leave(const LeaveCallback& callback) {
  return Send("chat.leave", {}, callback);
}

bool QuarnApiModuleChat::Join(int channelID, const JoinCallback& callback) {
  return Send("chat.join", {{"channelID", channelID}}, callback, "muteTimeLeft", "channelID",
              "isModerator");
}

bool QuarnApiModuleChat::Say(std::string_view line, const SayCallback& callback) {
  return Send("chat.say", {{"line", line}}, callback, "muteTimeLeft");
}

bool QuarnApiModuleChat::Mute(int userID, int time, std::string_view reason,
                              const MuteCallback& callback) {
  return Send("chat.mute", {{"userID", userID}, {"time", time}, {"reason", reason}}, callback);
}

void QuarnApiModuleChat::OnMessageReceived(const std::string& messageType,
                                           const std::string& errorCode, const MessageData& data,
                                           int) {
  if (messageType != "chat.msg") return;
  Reply{errorCode, data}.Raise(Msg, "isSystem", "channelID", "info", "line", "ts");
}

}  // namespace Tavro::Quarn::Api
