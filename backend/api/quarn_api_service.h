// The game's API service: one module for each group of requests. Main thread.
#pragma once

#include <memory>

#include "backend/api/api_service.h"
#include "backend/api/modules/action.h"
#include "backend/api/modules/badge.h"
#include "backend/api/modules/chat.h"
#include "backend/api/modules/clan.h"
#include "backend/api/modules/leaderboard.h"
#include "backend/api/modules/logic.h"
#include "backend/api/modules/matchmaking.h"
#include "backend/api/modules/room.h"
#include "backend/api/modules/user_attr.h"
#include "backend/api/modules/vars.h"

namespace Tavro::Quarn::Api {

class QuarnApiService final : public AbstractQuarnApiService {
 public:
  QuarnApiService(base::Handle<QuarnCommunicator> communicator,
                  RequestFactoryMethod requestFactory);

  std::shared_ptr<QuarnApiModuleAction> Action() { return Share(_action); }
  std::shared_ptr<QuarnApiModuleBadge> Badge() { return Share(_badge); }
  std::shared_ptr<QuarnApiModuleLogic> Logic() { return Share(_logic); }
  std::shared_ptr<QuarnApiModuleMatchmaking> Matchmaking() { return Share(_matchmaking); }
  std::shared_ptr<QuarnApiModuleUserAttr> UserAttr() { return Share(_userAttr); }
  std::shared_ptr<QuarnApiModuleVars> Vars() { return Share(_vars); }
  std::shared_ptr<QuarnApiModuleRoom> Room() { return Share(_room); }
  std::shared_ptr<QuarnApiModuleLeaderboard> Leaderboard() { return Share(_leaderboard); }
  std::shared_ptr<QuarnApiModuleChat> Chat() { return Share(_chat); }
  std::shared_ptr<QuarnApiModuleClan> Clan() { return Share(_clan); }

 private:
  void InitMergeableRequestTypes() override;

  // The modules hear a message in this order.
  QuarnApiModuleAction _action{*this};
  QuarnApiModuleBadge _badge{*this};
  QuarnApiModuleLogic _logic{*this};
  QuarnApiModuleMatchmaking _matchmaking{*this};
  QuarnApiModuleUserAttr _userAttr{*this};
  QuarnApiModuleVars _vars{*this};
  QuarnApiModuleRoom _room{*this};
  QuarnApiModuleLeaderboard _leaderboard{*this};
  QuarnApiModuleChat _chat{*this};
  QuarnApiModuleClan _clan{*this};
};

}  // namespace Tavro::Quarn::Api
