// Reads leaderboard pages and places. Main thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "backend/api/api_module.h"
#include "backend/api/record.h"

namespace Tavro::Quarn::Api {

struct LeaderboardRecord : Record<LeaderboardRecord> {
  LeaderboardRecord() = default;
  LeaderboardRecord(const QuarnObject& data) { ReadFields(*this, data); }

  int id = 0;
  int place = 0;
  float score = 0;
  std::string info;
  std::string customInfo;

  static void Fields(auto& self, auto field) {
    field("id", self.id);
    field("place", self.place);
    field("score", self.score);
    field("info", self.info);
    field("customInfo", self.customInfo);
  }
};

class QuarnApiModuleLeaderboard : public QuarnApiModule {
 public:
  using GetCallback =
      Callback<void(const std::string& errorCode, const std::string& boardID,
                    const std::vector<LeaderboardRecord>& o_list, const LeaderboardRecord& self,
                    float timeLeft, int period, int startTS, int endTS)>;
  using GetByScoreCallback = GetCallback;
  using PlaceCallback = Callback<void(const std::string& errorCode, const std::string& boardID,
                                      int place, int period)>;

  using QuarnApiModule::QuarnApiModule;

  bool Get(std::string_view boardID, int minPlace = 0, int limit = 0, bool getSelf = false,
           bool getPrev = false, int entityID = 0, const GetCallback& callback = {});
  bool GetByScore(std::string_view boardID, int minScore, int maxScore, int limit = 0,
                  int offset = 0, bool getSelf = false, bool getPrev = false, int entityID = 0,
                  const GetByScoreCallback& callback = {});
  bool Place(std::string_view boardID, int entityID = 0, bool getPrev = false,
             const PlaceCallback& callback = {});

 private:
  // Both kinds of page answer with the same fields.
  bool SendPage(const std::string& messageType, std::initializer_list<Argument> arguments,
                const GetCallback& callback) const;
};

}  // namespace Tavro::Quarn::Api
