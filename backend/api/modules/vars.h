// Reads the server's game variables, and keeps the core ones. Main thread.
#pragma once

#include <string>
#include <vector>

#include "backend/api/api_module.h"
#include "backend/api/record.h"

namespace Tavro::Quarn::Api {

struct GameVariable : Record<GameVariable> {
  GameVariable() = default;
  GameVariable(const QuarnObject& data) { ReadFields(*this, data); }

  std::string key;
  base::Value val;

  static void Fields(auto& self, auto field) {
    field("key", self.key);
    field("val", self.val);
  }
};

// Inherits the base constructor and subscribes to no pushes of its own, so the core values change
// just when a GetAll is answered.
class QuarnApiModuleVars : public QuarnApiModule {
 public:
  using GetAllCallback =
      Callback<void(const std::string& errorCode, const std::vector<GameVariable>& o_data)>;

  using QuarnApiModule::QuarnApiModule;

  bool GetAll(const GetAllCallback& callback = {});

  // The core values are 0 until an answer brings them, and also when the server sends null, so 0
  // does not tell which. A variable that is left out of a later answer keeps its earlier value.
  int coreProjectVersion = 0;
  int coreProjectDeployDate = 0;
  int coreDebugUDPMinLatency = 0;
  int coreDebugUDPMaxLatency = 0;
  int coreDebugUDPPacketLossRate = 0;

 private:
  void KeepIfCore(const GameVariable& variable);
};

}  // namespace Tavro::Quarn::Api
