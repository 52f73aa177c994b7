/*
 * Fetches the server's game variables, hands them to the callback as a list, and copies the few
 * core ones into members of the module.
 */
#include "backend/api/modules/vars.h"

namespace Tavro::Quarn::Api {

bool QuarnApiModuleVars::GetAll(const GetAllCallback& callback) {
  // The list is read here, element by element, so that a faulty element still leaves the core
  // values of those before it.
  const auto onAnswer = [self = Share(*this), callback](const std::string& errorCode,
                                                        const base::Value& data) {
    std::vector<GameVariable> variables;
    // An answer that is not a list, as may come with an error, gives an empty vector. The callback
    // still runs, and the core values stay as they were.
    if (const auto* elements = data.If<base::List>()) {
      for (const base::Value& element : *elements) {
        Quarn::detail::AddElement<GameVariable, Reading::Message>(variables, element);
        // Relies on AddElement having just appended the element. If that throws, the loop ends and
        // the callback is not called.
        self->KeepIfCore(variables.back());
      }
    }
    callback(errorCode, variables);
  };
  return Send("vars.getAll", {}, base::Delegate<const std::string&, const base::Value&>(onAnswer),
              "data");
}

void QuarnApiModuleVars::KeepIfCore(const GameVariable& variable) {
  // The pairs hold references, so assigning to kept below writes the member itself. With the key
  // "coreDebugUDPMinLatency", a value of 40 makes that member 40, and a null makes it 0.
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
