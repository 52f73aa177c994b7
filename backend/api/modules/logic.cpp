/*
 * Sends the user's logic requests and turns the server's logic pushes into typed events. The
 * constructor subscribes OnMessageReceived, which compares the message type and raises the one
 * event that fits; other types pass without effect. Answers take a separate path, through the
 * callback given with the request.
 */
#include "backend/api/modules/logic.h"

namespace Tavro::Quarn::Api {

QuarnApiModuleLogic::QuarnApiModuleLogic(AbstractQuarnApiService& quarnApiService)
    : QuarnApiModule(quarnApiService) {
  SubscribeOnMessageReceived({this, &QuarnApiModuleLogic::OnMessageReceived});
}

bool QuarnApiModuleLogic::Get(bool noDump, const GetCallback& callback) {
  return Send("logic.get", {{"noDump", noDump}}, callback, "logic");
}

bool QuarnApiModuleLogic::IncVar(std::string_view name, int treeID, int amount,
                                 const IncVarCallback& callback) {
  // IncVarCallback takes the name before the error code, so ErrorCode() stands in the second
  // place. Two keys for two parameters mean that no error code is put in front.
  return Send("logic.incVar", {{"name", name}, IfSet("treeID", treeID), IfSet("amount", amount)},
              callback, "name", ErrorCode());
}

bool QuarnApiModuleLogic::Fail(int treeID, const FailCallback& callback) {
  return Send("logic.fail", {{"treeID", treeID}}, callback);
}

bool QuarnApiModuleLogic::Confirm(int treeID, const ConfirmCallback& callback) {
  return Send("logic.confirm", {{"treeID", treeID}}, callback);
}

void QuarnApiModuleLogic::OnMessageReceived(const std::string& messageType,
                                            const std::string& errorCode, const MessageData& data,
                                            int) {
  const Reply push{errorCode, data};
  if (messageType == "logic.exitNode") {
    // Four keys for four parameters, so handlers get no error code. "results" is a list, so Raise
    // reads it even when nobody listens, and a faulty one throws.
    push.Raise(ExitNode, "id", "treeID", "name", "results");
  } else if (messageType == "logic.progress") {
    push.Raise(Progress, "id", "name", "treeID", "oldValue", "value", "maxValue");
  } else if (messageType == "logic.exitReady") {
    push.Raise(ExitReady, "id", "treeID");
  }
}

}  // namespace Tavro::Quarn::Api
