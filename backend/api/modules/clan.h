// Clans: login, chat, data and search. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/api/api_module.h"
#include "backend/api/record.h"

namespace Tavro::Quarn::Api {

struct ClanChatMessage : Record<ClanChatMessage> {
  ClanChatMessage() = default;
  ClanChatMessage(const QuarnObject& data) { ReadFields(*this, data); }

  int userID = 0;
  std::string info;
  std::string line;
  int ts = 0;
  bool isSystem = false;

  static void Fields(auto& self, auto field) {
    field("userID", self.userID);
    field("info", self.info);
    field("line", self.line);
    field("ts", self.ts);
    field("isSystem", self.isSystem);
  }
};

struct ClanData : Record<ClanData> {
  ClanData() = default;
  ClanData(const QuarnObject& data) { ReadFields(*this, data); }

  std::string name;

  static void Fields(auto& self, auto field) { field("name", self.name); }
};

struct ClanInfo : Record<ClanInfo> {
  ClanInfo() = default;
  ClanInfo(const QuarnObject& data) { ReadFields(*this, data); }

  int id = 0;

  static void Fields(auto& self, auto field) { field("id", self.id); }
};

struct ClanSearchField : Record<ClanSearchField> {
  ClanSearchField() = default;
  ClanSearchField(const QuarnObject& data) { ReadFields(*this, data); }
  ClanSearchField(std::string name, std::string oper, base::Value value)
      : name(std::move(name)), oper(std::move(oper)), value(std::move(value)) {}

  std::string name;
  std::string oper;
  base::Value value;

  static void Fields(auto& self, auto field) {
    field("name", self.name);
    field("oper", self.oper);
    field("value", self.value);
  }
};

struct UserInfo : Record<UserInfo> {
  UserInfo() = default;
  UserInfo(const QuarnObject& data) { ReadFields(*this, data); }

  int id = 0;

  static void Fields(auto& self, auto field) { field("id", self.id); }
};

class QuarnApiModuleClan : public QuarnApiModule {
 public:
  using LoginCallback = Callback<void(const std::string& errorCode)>;
  using LastCallback =
      Callback<void(const std::string& errorCode, const std::vector<ClanChatMessage>& o_list)>;
  using SayCallback = Callback<void(const std::string& errorCode)>;
  using GetCallback = Callback<void(const std::string& errorCode, const ClanData& data,
                                    const std::vector<UserInfo>& o_info)>;
  using InfoCallback = Callback<void(const std::string& errorCode, const ClanInfo& info,
                                     const std::vector<UserInfo>& o_userInfos)>;
  using SearchCallback =
      Callback<void(const std::string& errorCode, const std::vector<ClanInfo>& o_results)>;
  using MsgHandler = Callback<void(const std::string& errorCode, bool isSystem,
                                   const std::string& info, const std::string& line, int ts)>;

  explicit QuarnApiModuleClan(AbstractQuarnApiService& quarnApiService);

  bool Login(const LoginCallback& callback = {});
  bool Last(const LastCallback& callback = {});
  bool Say(std::string_view line, const SayCallback& callback = {});
  bool Get(const GetCallback& callback = {});
  // An answer without "info", as every failure is, does not reach the callback.
  bool Info(int id, const InfoCallback& callback = {});
  bool Search(const std::vector<ClanSearchField>& fields, const SearchCallback& callback = {});

  EventOf<MsgHandler> Msg;

 private:
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const MessageData& data, int requestId);
};

}  // namespace Tavro::Quarn::Api
