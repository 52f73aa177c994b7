// Reads the user's badges. Main thread.
#pragma once

#include <string>
#include <vector>

#include "backend/api/api_module.h"
#include "backend/api/record.h"

namespace Tavro::Quarn::Api {

struct ApiUserBadge : Record<ApiUserBadge> {
  ApiUserBadge() = default;
  ApiUserBadge(const QuarnObject& data) { ReadFields(*this, data); }

  int id = 0;
  std::string stringID;
  int level = 0;
  int count = 0;
  int total = 0;
  float condValue = 0;

  static void Fields(auto& self, auto field) {
    field("id", self.id);
    field("stringID", self.stringID);
    field("level", self.level);
    field("count", self.count);
    field("total", self.total);
    field("condValue", self.condValue);
  }
};

class QuarnApiModuleBadge : public QuarnApiModule {
 public:
  using GetCallback =
      Callback<void(const std::string& errorCode, const std::vector<ApiUserBadge>& o_list)>;

  using QuarnApiModule::QuarnApiModule;

  bool Get(const GetCallback& callback = {});
};

}  // namespace Tavro::Quarn::Api
