// Keeps the player's badges up to date with the server's answers and pushes. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/api/managers/manager_with_table.h"
#include "backend/api/record.h"
#include "backend/api/tables/badges_table.h"
#include "base/event.h"

namespace Tavro::Quarn::Api {

struct UserBadge : Record<UserBadge> {
  UserBadge() = default;
  UserBadge(const QuarnObject& data) { Update(data); }

  // Rewrites every field, also those that `data` lacks.
  void Update(const QuarnObject& data) { ReadFields(*this, data); }

  int id = 0;
  std::string stringID;
  int level = 0;
  int currentValue = 0;
  int startValue = 0;
  int targetValue = 0;

  static void Fields(auto& self, auto field) {
    field("id", self.id);
    field("stringID", self.stringID);
    field("level", self.level);
    field("progress", self.currentValue);
    field("start", self.startValue);
    field("target", self.targetValue);
  }
};

class BadgesManager : public AbstractQuarnApiModuleManagerWithTable {
 public:
  using BadgesUpdatedHandler = base::Delegate<const std::vector<UserBadge>&>;
  using BadgeChangedHandler = base::Delegate<const UserBadge&>;
  // The error code and the badges.
  using GetCallback = base::Delegate<const std::string&, const std::vector<UserBadge>&>;

  BadgesManager(base::Handle<QuarnCommunicator> communicator, RequestFactoryMethod requestFactory,
                std::shared_ptr<const IQuarnTable<QuarnTableBadgesItem>> badgesTable);

  const std::vector<UserBadge>& Badges() const { return _badges; }
  std::optional<UserBadge> TryGetBadge(int badgeId) const;

  // Whether a request was made. The callback waits for the next successful answer.
  bool Get(const GetCallback& callback = {});

  base::Event<const std::vector<UserBadge>&> BadgesUpdated;
  base::Event<const UserBadge&> BadgeLevel;
  base::Event<const UserBadge&> BadgeProgress;

 protected:
  void OnQuarnMessageReceived(const std::string& messageType, const std::string& errorCode,
                              const MessageData& data, int requestId) override;

 private:
  void OnBadges(const std::string& errorCode, const QuarnObject& data);
  void OnBadgeChanged(const base::Event<const UserBadge&>& event, const QuarnObject& data);

  std::vector<UserBadge> _badges;
  std::vector<GetCallback> _getCallbacks;
};

}  // namespace Tavro::Quarn::Api
