// A backend context with the typed layer on top: an API service, a set of tables, and a manager for
// each table that has one. Main thread.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>

#include "backend/api/api_service.h"
#include "backend/api/managers/time_zone.h"
#include "backend/core/context/context.h"
#include "base/task.h"

namespace Tavro::Quarn {

namespace Api {
class BadgesManager;
class CalendarManager;
class LogicManager;
class QuarnApiTables;
}  // namespace Api

// What does not depend on the types of the service and the tables.
class AbstractQuarnApiContext : public QuarnContext {
 public:
  void Initialize(const std::string& id) override;
  void Dispose() override;

  // Null without the manager's table. A disposed context keeps its managers, disposed.
  const std::shared_ptr<Api::LogicManager>& LogicManager() const { return _logicManager; }
  const std::shared_ptr<Api::BadgesManager>& BadgesManager() const { return _badgesManager; }
  const std::shared_ptr<Api::CalendarManager>& CalendarManager() const { return _calendarManager; }

 protected:
  virtual std::shared_ptr<Api::AbstractQuarnApiService> CreateApi() = 0;
  virtual std::shared_ptr<Api::QuarnApiTables> CreateTables() = 0;

  // Makes each request on the communicator that the context has at that moment.
  Api::AbstractQuarnApiService::RequestFactoryMethod RequestFactory();

  std::shared_ptr<Api::AbstractQuarnApiService> _api;
  std::shared_ptr<Api::QuarnApiTables> _tables;
  Api::TimeZone _serverTimeZone;

 private:
  void OnCommunicatorConnected();

  std::shared_ptr<Api::LogicManager> _logicManager;
  std::shared_ptr<Api::BadgesManager> _badgesManager;
  std::shared_ptr<Api::CalendarManager> _calendarManager;
  base::TaskScope _tasks;
};

template <std::derived_from<Api::AbstractQuarnApiService> TApi, class TTables>
class QuarnApiContext : public AbstractQuarnApiContext {
 public:
  // These are null while the context is disposed.
  std::shared_ptr<TApi> Api() const { return std::static_pointer_cast<TApi>(_api); }
  std::shared_ptr<TTables> Tables() const { return std::static_pointer_cast<TTables>(_tables); }

 protected:
  std::shared_ptr<Api::AbstractQuarnApiService> CreateApi() override {
    if constexpr (std::is_abstract_v<TApi>) {
      return nullptr;
    } else {
      return std::make_shared<TApi>(Communicator(), RequestFactory());
    }
  }

  std::shared_ptr<Api::QuarnApiTables> CreateTables() override {
    return std::make_shared<TTables>();
  }
};

}  // namespace Tavro::Quarn
