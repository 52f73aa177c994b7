#include "backend/api/modules/vars.h"

namespace Tavro::Quarn::Api {

bool QuarnApiModuleVars::GetAll(const GetAllCallback& callback) {
  const auto onAnswer = [self = Share(*this), callback](
                            const std::string& errorCode,
                            const std::vector<GameVariable>& variables) {
    for (const GameVariable& variable : variables) self->KeepIfCore(variable);
    callback(errorCode, variables);
  };
  return Send("vars.getAll", {}, GetAllCallback(onAnswer), "data");
}

void QuarnApiModuleVars::KeepIfCore(const GameVariable& variable) {
  const std::pair<std::string_view, int&> core[] = {
      {"coreProjectVersion", coreProjectVersion},
      {"coreProjectDeployDate", coreProjectDeployDate},
      {"coreDebugUDPMinLatency", coreDebugUDPMinLatency},
      {"coreDebugUDPMaxLatency", coreDebugUDPMaxLatency},
      {"coreDebugUDPPacketLossRate", coreDebugUDPPacketLossRate},
  };
  for (const auto& [key, kept] : core) {
    if (variable.key == key) kept = variable.val.IsNull() ? 0 : base::Convert<int>(variable.val);
  }
}

}  // namespace Tavro::Quarn::Api
