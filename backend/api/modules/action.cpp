#include "backend/api/modules/action.h"

namespace Tavro::Quarn::Api {

QuarnApiModuleAction::QuarnApiModuleAction(AbstractQuarnApiService& quarnApiService)
    : QuarnApiModule(quarnApiService) {
  SubscribeOnMessageReceived({this, &QuarnApiModuleAction::OnMessageReceived});
}

bool QuarnApiModuleAction::Run(std::string_view actionID, const RunCallback& callback) {
  return Send("action.run", {{"actionID", actionID}}, callback, "actionID");
}

// The server has no pushes about actions.
void QuarnApiModuleAction::OnMessageReceived(const std::string&, const std::string&,
                                             const MessageData&, int) {}

}  // namespace Tavro::Quarn::Api
