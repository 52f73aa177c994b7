// Runs server-side actions. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "backend/api/api_module.h"

namespace Tavro::Quarn::Api {

class QuarnApiModuleAction : public QuarnApiModule {
 public:
  using RunCallback = Callback<void(const std::string& errorCode, const std::string& actionID)>;

  explicit QuarnApiModuleAction(AbstractQuarnApiService& quarnApiService);

  bool Run(std::string_view actionID, const RunCallback& callback = {});

 private:
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const MessageData& data, int requestId);
};

}  // namespace Tavro::Quarn::Api
