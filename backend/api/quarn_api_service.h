// The game's API service: one module for each group of requests. Main thread.
#pragma once

#include <memory>
#include <optional>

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

// Owns the modules and hands them out. A new module needs a member and an initializer in Modules,
// an accessor here, and an entry in InitMergeableRequestTypes if its requests may be merged.
class QuarnApiService final : public AbstractQuarnApiService {
 public:
  QuarnApiService(base::Handle<QuarnCommunicator> communicator,
                  RequestFactoryMethod requestFactory);

  // The accessors dereference _modules without a check. That holds because the constructor fills
  // it and nothing empties it afterwards, but they must not be called before the constructor has
  // reached that step.
  std::shared_ptr<QuarnApiModuleAction> Action() { return Share(_modules->action); }
  std::shared_ptr<QuarnApiModuleBadge> Badge() { return Share(_modules->badge); }
  std::shared_ptr<QuarnApiModuleLogic> Logic() { return Share(_modules->logic); }
  std::shared_ptr<QuarnApiModuleMatchmaking> Matchmaking() { return Share(_modules->matchmaking); }
  std::shared_ptr<QuarnApiModuleUserAttr> UserAttr() { return Share(_modules->userAttr); }
  std::shared_ptr<QuarnApiModuleVars> Vars() { return Share(_modules->vars); }
  std::shared_ptr<QuarnApiModuleRoom> Room() { return Share(_modules->room); }
  std::shared_ptr<QuarnApiModuleLeaderboard> Leaderboard() { return Share(_modules->leaderboard); }
  std::shared_ptr<QuarnApiModuleChat> Chat() { return Share(_modules->chat); }
  std::shared_ptr<QuarnApiModuleClan> Clan() { return Share(_modules->clan); }

 private:
  // They hear a message in this order.
  struct Modules {
    // Members are built in the order of their declarations below, whatever the order of this list,
    // so moving a declaration is what changes who subscribes first.
    explicit Modules(AbstractQuarnApiService& service)
        : action(service),
          badge(service),
          logic(service),
          matchmaking(service),
          userAttr(service),
          vars(service),
          room(service),
          leaderboard(service),
          chat(service),
          clan(service) {}

    // Modules such as logic, matchmaking and room subscribe in their constructors, which is how
    // the order here becomes the order of hearing. Destruction runs the other way round, and
    // before that of the service's base.
    QuarnApiModuleAction action;
    QuarnApiModuleBadge badge;
    QuarnApiModuleLogic logic;
    QuarnApiModuleMatchmaking matchmaking;
    QuarnApiModuleUserAttr userAttr;
    QuarnApiModuleVars vars;
    QuarnApiModuleRoom room;
    QuarnApiModuleLeaderboard leaderboard;
    QuarnApiModuleChat chat;
    QuarnApiModuleClan clan;
  };

  // Called from the constructor, where a virtual call reaches this class's own version.
  void InitMergeableRequestTypes() override;

  // Built once the request types are registered, and never replaced.
  std::optional<Modules> _modules;
};

}  // namespace Tavro::Quarn::Api
