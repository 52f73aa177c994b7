#include "backend/api/modules/leaderboard.h"

namespace Tavro::Quarn::Api {

bool QuarnApiModuleLeaderboard::Get(std::string_view boardID, int minPlace, int limit, bool getSelf,
                                    bool getPrev, int entityID, const GetCallback& callback) {
  return SendPage("leaderboard.get",
                  {{"boardID", boardID},
                   IfSet("minPlace", minPlace),
                   IfSet("limit", limit),
                   IfSet("getSelf", getSelf),
                   IfSet("getPrev", getPrev),
                   IfSet("entityID", entityID)},
                  callback);
}

bool QuarnApiModuleLeaderboard::GetByScore(std::string_view boardID, int minScore, int maxScore,
                                           int limit, int offset, bool getSelf, bool getPrev,
                                           int entityID, const GetByScoreCallback& callback) {
  return SendPage("leaderboard.getByScore",
                  {{"boardID", boardID},
                   {"minScore", minScore},
                   {"maxScore", maxScore},
                   IfSet("limit", limit),
                   IfSet("offset", offset),
                   IfSet("getSelf", getSelf),
                   IfSet("getPrev", getPrev),
                   IfSet("entityID", entityID)},
                  callback);
}

bool QuarnApiModuleLeaderboard::Place(std::string_view boardID, int entityID, bool getPrev,
                                      const PlaceCallback& callback) {
  return Send("leaderboard.place",
              {{"boardID", boardID}, IfSet("entityID", entityID), IfSet("getPrev", getPrev)},
              callback, "boardID", "place", "period");
}

bool QuarnApiModuleLeaderboard::SendPage(const std::string& messageType,
                                         std::initializer_list<Argument> arguments,
                                         const GetCallback& callback) const {
  return Send(messageType, arguments, callback, "boardID", "list", "self", "timeLeft", "period",
              "startTS", "endTS");
}

}  // namespace Tavro::Quarn::Api
