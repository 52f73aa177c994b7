// The game's backend context. Main thread.
#pragma once

#include <string>

#include "backend/api/api_context.h"
#include "backend/api/quarn_api_service.h"
#include "backend/api/tables/api_tables.h"

namespace Tavro::Quarn::Api {

class QuarnApiContext : public Quarn::QuarnApiContext<QuarnApiService, QuarnTables> {
 public:
  QuarnApiContext() {
    _serverTimeZone = {"server time", "server time", "server time", std::chrono::hours(3)};
  }

  // As QuarnContext::GetInstance().
  static base::Handle<QuarnApiContext> GetInstance(const std::string& id = {},
                                                   bool initialize = true) {
    return QuarnContext::GetInstance<QuarnApiContext>(id, initialize);
  }
  // The same object for the whole run, brought back to life when it has been disposed.
  static QuarnApiContext& Default() { return *GetInstance(); }
};

}  // namespace Tavro::Quarn::Api
