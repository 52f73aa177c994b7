#include "backend/api/managers/manager_with_table.h"

#include "base/log.h"
#include "base/waits.h"

namespace Tavro::Quarn::Api {
namespace {

using namespace std::chrono_literals;
using Manager = AbstractQuarnApiModuleManagerWithTable;

constexpr base::Duration kTablePollPeriod = 100ms;

}  // namespace

Manager::AbstractQuarnApiModuleManagerWithTable(base::Handle<QuarnCommunicator> communicator,
                                                RequestFactoryMethod requestFactory,
                                                std::shared_ptr<const IQuarnTable<>> table)
    : _table(std::move(table)),
      _quarnCommunicator(communicator),
      _requestFactory(std::move(requestFactory)) {
  if (!_table) return;
  communicator->MessageReceived += {this, &Manager::OnQuarnMessageReceived};
  communicator->PreDestroy += {this, &Manager::OnQuarnCommunicatorPreDestroy};
  if (!_table->Loaded()) _waitingTable.Start(WaitForTableLoaded());
}

Manager::~AbstractQuarnApiModuleManagerWithTable() { Manager::Dispose(); }

void Manager::Dispose() {
  _waitingTable.StopAll();
  _waitingTableMessages.clear();
  ClearCommunicatorReference();
  _table = nullptr;
}

void Manager::ClearCommunicatorReference() {
  if (const auto communicator = std::exchange(_quarnCommunicator, {})) {
    communicator->MessageReceived -= {this, &Manager::OnQuarnMessageReceived};
    communicator->PreDestroy -= {this, &Manager::OnQuarnCommunicatorPreDestroy};
  }
}

void Manager::ProcessMessage(const std::string& messageType, const std::string& errorCode,
                             const MessageData& data, const std::function<void()>& handler) {
  if (!_table) return;
  if (_table->Loaded()) {
    handler();
  } else {
    _waitingTableMessages.push_back({messageType, errorCode, data});
  }
}

bool Manager::Send(const std::string& messageType, const MessageData& data) const {
  const auto request = _requestFactory(messageType, data);
  if (request) request->Request();
  return request != nullptr;
}

base::Routine Manager::WaitForTableLoaded() {
  while (!_table->Loaded()) co_await base::RealTime(kTablePollPeriod);

  // Each message is handled on its own, as it would have been on arrival: one that cannot be
  // handled is logged and does not cost the others behind it.
  while (!_waitingTableMessages.empty()) {
    const QueuedMessage message = std::move(_waitingTableMessages.front());
    _waitingTableMessages.pop_front();
    base::LogFailure(
        [&] { OnQuarnMessageReceived(message.messageType, message.errorCode, message.data, 0); });
  }
}

}  // namespace Tavro::Quarn::Api
