/*
 * Builds the service by registering the request types that may be merged and then creating its
 * modules.
 */
#include "backend/api/quarn_api_service.h"

namespace Tavro::Quarn::Api {

QuarnApiService::QuarnApiService(base::Handle<QuarnCommunicator> communicator,
                                 RequestFactoryMethod requestFactory)
    : AbstractQuarnApiService(communicator, std::move(requestFactory)) {
  InitMergeableRequestTypes();
  // The modules get a service whose own constructor is still running; they take it as
  // AbstractQuarnApiService&, and that base is complete by now.
  _modules.emplace(*this);
}

void QuarnApiService::InitMergeableRequestTypes() {
  // The names must equal those given to Send. Requests that change something, such as "attr.inc"
  // or "logic.incVar", are not listed.
  for (const char* messageType :
       {"attr.get", "attr.getAll", "attr.getMulti", "attr.getPrivate", "attr.getPublic",
        "badge.get", "logic.get", "vars.getAll", "leaderboard.get", "leaderboard.place",
        "chat.last", "clan.last", "clan.get", "clan.info", "clan.search"}) {
    AddMergeableRequestType(messageType);
  }
}

}  // namespace Tavro::Quarn::Api
