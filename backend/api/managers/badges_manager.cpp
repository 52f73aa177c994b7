/*
 * Sends "badgeV2.get" and, on a successful answer, replaces the whole badge list, raises
 * BadgesUpdated and then calls the waiting callbacks. The "badgeV2.level" and "badgeV2.progress"
 * messages refresh one badge in place and raise their own event. A message with an error code
 * other than OK is dropped first, so the badges and the waiting callbacks stay as they are.
 */
#include "backend/api/managers/badges_manager.h"

#include <algorithm>

#include "backend/core/config/vocabulary.h"

namespace Tavro::Quarn::Api {

BadgesManager::BadgesManager(base::Handle<QuarnCommunicator> communicator,
                             RequestFactoryMethod requestFactory,
                             std::shared_ptr<const IQuarnTable<QuarnTableBadgesItem>> badgesTable)
    : AbstractQuarnApiModuleManagerWithTable(communicator, std::move(requestFactory),
                                             std::move(badgesTable)) {}

std::optional<UserBadge> BadgesManager::TryGetBadge(int badgeId) const {
  const auto badge = std::ranges::find(_badges, badgeId, &UserBadge::id);
  if (badge == _badges.end()) return std::nullopt;
  return *badge;
}

// The callback is queued only if Send succeeds. One answer serves the whole queue: after two
// calls, the first answer calls both callbacks.
bool BadgesManager::Get(const GetCallback& callback) {
  if (!Send("badgeV2.get", std::nullopt)) return false;
  if (callback) _getCallbacks.push_back(callback);
  return true;
}

void BadgesManager::OnQuarnMessageReceived(const std::string& messageType,
                                           const std::string& errorCode, const MessageData& data,
                                           int) {
  if (errorCode != QuarnErrorCodes::OK) return;
  if (messageType == "badgeV2.get") {
    ProcessMessage(messageType, errorCode, data, [&] { OnBadges(errorCode, DataOf(data)); });
  } else if (messageType == "badgeV2.level") {
    ProcessMessage(messageType, errorCode, data, [&] { OnBadgeChanged(BadgeLevel, DataOf(data)); });
  } else if (messageType == "badgeV2.progress") {
    ProcessMessage(messageType, errorCode, data,
                   [&] { OnBadgeChanged(BadgeProgress, DataOf(data)); });
  }
}

void BadgesManager::OnBadges(const std::string& errorCode, const QuarnObject& data) {
  // Without a list the known badges stay and no event is raised, yet the callbacks are still
  // called.
  if (const auto list = data.GetList("list")) {
    _badges.clear();
    for (const base::Value& element : *list) _badges.emplace_back(AsMap(element));
    BadgesUpdated.Raise(_badges);
  }
  // Taken first, so that a callback may ask again.
  for (const GetCallback& callback : std::exchange(_getCallbacks, {})) callback(errorCode, _badges);
}

void BadgesManager::OnBadgeChanged(const base::Event<const UserBadge&>& event,
                                   const QuarnObject& data) {
  // A badge that is not in the list yet is ignored, not added.
  const auto badge = std::ranges::find(_badges, data.SafeGetValue<int>("id"), &UserBadge::id);
  if (badge == _badges.end()) return;
  badge->Update(data);
  event.Raise(*badge);
}

}  // namespace Tavro::Quarn::Api
