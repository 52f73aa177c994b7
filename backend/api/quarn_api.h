// The way to the modules of the default context. Every call makes that context, or brings it back
// to life when it has been disposed, so none gives null. Main thread.
//
//   QuarnApi::UserAttr()->Set("trueLevel", 7);
#pragma once

#include <memory>

#include "backend/api/quarn_api_context.h"

namespace Tavro::Quarn {

class QuarnApi {
 public:
  static Api::QuarnApiContext& Context() { return Api::QuarnApiContext::Default(); }
  static std::shared_ptr<Api::QuarnApiService> Service() { return Context().Api(); }

  static std::shared_ptr<Api::QuarnApiModuleAction> Action() { return Service()->Action(); }
  static std::shared_ptr<Api::QuarnApiModuleBadge> Badge() { return Service()->Badge(); }
  static std::shared_ptr<Api::QuarnApiModuleLogic> Logic() { return Service()->Logic(); }
  static std::shared_ptr<Api::QuarnApiModuleMatchmaking> Matchmaking() {
    return Service()->Matchmaking();
  }
  static std::shared_ptr<Api::QuarnApiModuleUserAttr> UserAttr() { return Service()->UserAttr(); }
  static std::shared_ptr<Api::QuarnApiModuleVars> Vars() { return Service()->Vars(); }
  static std::shared_ptr<Api::QuarnApiModuleRoom> Room() { return Service()->Room(); }
  static std::shared_ptr<Api::QuarnApiModuleLeaderboard> Leaderboard() {
    return Service()->Leaderboard();
  }
  static std::shared_ptr<Api::QuarnApiModuleChat> Chat() { return Service()->Chat(); }
  static std::shared_ptr<Api::QuarnApiModuleClan> Clan() { return Service()->Clan(); }
};

}  // namespace Tavro::Quarn
