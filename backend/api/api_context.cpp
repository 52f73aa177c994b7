/*
 * Builds the typed layer of a context on the communicator of its base class, and takes it down
 * again. Initialize creates the service, the tables and those managers whose table exists; the
 * tables are loaded once the communicator reports that it is connected. Dispose stops the parts
 * before the base class is disposed, and lets go of them only in a later task on the main thread.
 */
#include "backend/api/api_context.h"

#include <tuple>

#include "backend/api/managers/badges_manager.h"
#include "backend/api/managers/calendar_manager.h"
#include "backend/api/managers/logic_manager.h"
#include "backend/api/tables/api_tables.h"

namespace Tavro::Quarn {

void AbstractQuarnApiContext::Initialize(const std::string& id) {
  QuarnContext::Initialize(id);
  // A set `_tables` marks the typed layer as built, so a repeated call does not build it twice.
  // Dispose empties it.
  if (_tables) return;

  Communicator()->ConnectionSucceeded.AddOnce(
      {this, &AbstractQuarnApiContext::OnCommunicatorConnected});
  _api = CreateApi();
  _tables = CreateTables();

  if (const auto table = _tables->GetTable<QuarnTableLogicItem>()) {
    _logicManager = std::make_shared<Api::LogicManager>(Communicator(), RequestFactory(), table);
  }
  if (const auto table = _tables->GetTable<QuarnTableBadgesItem>()) {
    _badgesManager = std::make_shared<Api::BadgesManager>(Communicator(), RequestFactory(), table);
  }
  if (const auto table = _tables->GetTable<QuarnTableCalendarItem>()) {
    _calendarManager = std::make_shared<Api::CalendarManager>(table, _serverTimeZone);
  }
}

void AbstractQuarnApiContext::Dispose() {
  if (IsDisposed()) return;

  // The badges manager disposes itself with the communicator.
  if (_logicManager) _logicManager->Dispose();
  if (_calendarManager) _calendarManager->Dispose();
  if (_api) _api->Dispose();
  // Stops a load that may still be running before the tables it works on are given up below.
  _tasks.StopAll();

  // The caller may be a handler that one of these is calling, so they live until it has returned.
  base::PostToMain([parts = std::tuple(std::exchange(_api, {}), std::exchange(_tables, {}),
                                       _logicManager, _badgesManager)] {});

  if (Communicator()) {
    Communicator()->ConnectionSucceeded -=
        {this, &AbstractQuarnApiContext::OnCommunicatorConnected};
  }
  QuarnContext::Dispose();
}

Api::AbstractQuarnApiService::RequestFactoryMethod AbstractQuarnApiContext::RequestFactory() {
  return [context = base::Handle<QuarnContext>(this)](const std::string& messageType,
                                                      const Api::MessageData& data) {
    return context->CreateRequest(messageType, data);
  };
}

// Loaded() keeps a later connection from loading the tables again.
void AbstractQuarnApiContext::OnCommunicatorConnected() {
  if (_tables && !_tables->Loaded()) _tasks.Start(_tables->Load());
}

}  // namespace Tavro::Quarn
