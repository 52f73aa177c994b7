// The chat channel and its messages. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/api/api_module.h"
#include "backend/api/record.h"

namespace Tavro::Quarn::Api {

struct ChatMessage : Record<ChatMessage> {
  ChatMessage() = default;
  ChatMessage(const QuarnObject& data) { ReadFields(*this, data); }

  std::string info;
  std::string line;
  int ts = 0;
  bool isSystem = false;

  static void Fields(auto& self, auto field) {
    field("info", self.info);
    field("line", self.line);
    field("ts", self.ts);
    field("isSystem", self.isSystem);
  }
};

class QuarnApiModuleChat : public QuarnApiModule {
 public:
  using LastCallback =
      Callback<void(const std::string& errorCode, const std::vector<ChatMessage>& o_list)>;
  using LeaveCallback = Callback<void(const std::string& errorCode)>;
  using JoinCallback = Callback<void(const std::string& errorCode, int muteTimeLeft, int channelID,
                                     bool isModerator)>;
  using SayCallback = Callback<void(const std::string& errorCode, int muteTimeLeft)>;
  using MuteCallback = Callback<void(const std::string& errorCode)>;
  using MsgHandler = Callback<void(const std::string& errorCode, bool isSystem, int channelID,
                                   const std::string& info, const std::string& line, int ts)>;

  explicit QuarnApiModuleChat(AbstractQuarnApiService& quarnApiService);

  bool Last(const LastCallback& callback = {});
  bool Leave(const LeaveCallback& callback = {});
  bool Join(int channelID, const JoinCallback& callback = {});
  bool Say(std::string_view line, const SayCallback& callback = {});
  bool Mute(int userID, int time, std::string_view reason, const MuteCallback& callback = {});

  EventOf<MsgHandler> Msg;

 private:
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const MessageData& data, int requestId);
};

}  // namespace Tavro::Quarn::Api
