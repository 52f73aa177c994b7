// The matchmaking queue, and the push that a match starts. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/api/api_module.h"

namespace Tavro::Quarn::Api {

// The answer to a request tells its callback just the error code. The room and its users come
// later, through Start, so subscribe to that before calling Add.
class QuarnApiModuleMatchmaking : public QuarnApiModule {
 public:
  using AddCallback = Callback<void(const std::string& errorCode)>;
  using RemoveCallback = Callback<void(const std::string& errorCode)>;
  using StartHandler = Callback<void(const std::string& errorCode, int roomID,
                                     const std::vector<MessageData>& o_users)>;

  explicit QuarnApiModuleMatchmaking(AbstractQuarnApiService& quarnApiService);

  bool Add(std::string_view typeID, const AddCallback& callback = {});
  bool Remove(const RemoveCallback& callback = {});

  // Each user is a MessageData, an optional object, so a handler must check that it holds one
  // before reading it.
  EventOf<StartHandler> Start;

 private:
  void OnMessageReceived(const std::string& messageType, const std::string& errorCode,
                         const MessageData& data, int requestId);
};

}  // namespace Tavro::Quarn::Api
