#include "backend/api/modules/clan.h"

namespace Tavro::Quarn::Api {

QuarnApiModuleClan::QuarnApiModuleClan(AbstractQuarnApiService& quarnApiService)
    : QuarnApiModule(quarnApiService) {
  SubscribeOnMessageReceived({this, &QuarnApiModuleClan::OnMessageReceived});
}

bool QuarnApiModuleClan::Login(const LoginCallback& callback) {
  return Send("clan.login", {}, callback);
}

bool QuarnApiModuleClan::Last(const LastCallback& callback) {
  return Send("clan.last", {}, callback, "list");
}

bool QuarnApiModuleClan::Say(std::string_view line, const SayCallback& callback) {
  return Send("clan.say", {{"line", line}}, callback);
}

bool QuarnApiModuleClan::Get(const GetCallback& callback) {
  return Send("clan.get", {}, callback, "data", JsonText{"info"});
}

bool QuarnApiModuleClan::Info(int id, const InfoCallback& callback) {
  return Send("clan.info", {{"id", id}}, callback, JsonText{"info"}, JsonText{"userInfos"});
}

bool QuarnApiModuleClan::Search(const std::vector<ClanSearchField>& fields,
                                const SearchCallback& callback) {
  return Send("clan.search", {{"fields", WriteValue(fields)}}, callback, JsonText{"results"});
}

void QuarnApiModuleClan::OnMessageReceived(const std::string& messageType,
                                           const std::string& errorCode, const MessageData& data,
                                           int) {
  if (messageType != "clan.msg") return;
  Reply{errorCode, data}.Raise(Msg, "isSystem", "info", "line", "ts");
}

}  // namespace Tavro::Quarn::Api
