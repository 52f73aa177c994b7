// Base of the managers that follow the backend's messages with the help of one table. It holds the
// messages that come before the table is loaded and replays them then, and it disposes itself with
// the communicator. Main thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "backend/api/api_service.h"
#include "backend/api/tables/quarn_table.h"
#include "base/handle.h"
#include "base/task.h"

namespace Tavro::Quarn::Api {

class AbstractQuarnApiModuleManagerWithTable : public base::Trackable {
 public:
  using RequestFactoryMethod = AbstractQuarnApiService::RequestFactoryMethod;

  AbstractQuarnApiModuleManagerWithTable(const AbstractQuarnApiModuleManagerWithTable&) = delete;
  void operator=(const AbstractQuarnApiModuleManagerWithTable&) = delete;
  // Also unsubscribes a manager that was never disposed.
  virtual ~AbstractQuarnApiModuleManagerWithTable();

  // Held messages are discarded.
  virtual void Dispose();

 protected:
  // Without a table the manager hears nothing.
  AbstractQuarnApiModuleManagerWithTable(base::Handle<QuarnCommunicator> communicator,
                                         RequestFactoryMethod requestFactory,
                                         std::shared_ptr<const IQuarnTable<>> table);

  virtual void OnQuarnCommunicatorPreDestroy() { Dispose(); }
  // A held message comes here again, with the request id 0.
  virtual void OnQuarnMessageReceived(const std::string& messageType, const std::string& errorCode,
                                      const MessageData& data, int requestId) = 0;

  // Runs the handler when the table is loaded; otherwise holds the message.
  void ProcessMessage(const std::string& messageType, const std::string& errorCode,
                      const MessageData& data, const std::function<void()>& handler);
  // The answer comes as a message like any other. False when no request was made.
  bool Send(const std::string& messageType, const MessageData& data) const;

 private:
  struct QueuedMessage {
    std::string messageType;
    std::string errorCode;
    MessageData data;
  };

  base::Routine WaitForTableLoaded();
  void ClearCommunicatorReference();

  std::shared_ptr<const IQuarnTable<>> _table;
  std::deque<QueuedMessage> _waitingTableMessages;
  base::Handle<QuarnCommunicator> _quarnCommunicator;
  RequestFactoryMethod _requestFactory;
  base::TaskScope _waitingTable;
};

}  // namespace Tavro::Quarn::Api
