#include "backend/core/context/context.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include "backend/core/context/log_reporter.h"
#include "backend/core/engine/engine_services.h"
#include "backend/core/engine/engine_terminator.h"
#include "backend/core/requests/communicator_request.h"

namespace Tavro::Quarn {
namespace {

struct Registry {
  struct Entry {
    std::string id;
    std::unique_ptr<QuarnContext> context;
  };

  QuarnContext* Find(const std::string& id) const {
    for (const Entry& entry : entries) {
      if (entry.id == id) return entry.context.get();
    }
    return nullptr;
  }

  // Recursive, because what a context builds may ask for a context.
  std::recursive_mutex mutex;
  std::vector<Entry> entries;
};

}  // namespace

QuarnContext* QuarnContext::GetInstance(const Kind& kind, const std::string& id, bool initialize) {
  Registry& registry = base::Slot<Registry>();
  const std::lock_guard lock(registry.mutex);

  if (QuarnContext* context = registry.Find(id)) {
    if (!kind.includes(*context)) {
      throw base::ConversionError(fmt::format("Unable to cast {0} of type '{1}' to type '{2}'",
                                              "QuarnContext", base::TypeName(typeid(*context)),
                                              base::TypeName(kind.type)));
    }
    if (initialize && context->IsDisposed()) context->Initialize(id);
    return context;
  }
  if (!initialize) return nullptr;

  std::unique_ptr<QuarnContext> context = kind.make();
  if (!context) {
    throw std::invalid_argument(fmt::format("No parameterless constructor found for type '{0}'",
                                            base::TypeName(kind.type)));
  }
  context->Initialize(id);
  registry.entries.push_back({id, std::move(context)});
  return registry.entries.back().context.get();
}

std::vector<QuarnContext*> QuarnContext::All() {
  Registry& registry = base::Slot<Registry>();
  const std::lock_guard lock(registry.mutex);
  std::vector<QuarnContext*> contexts;
  for (const Registry::Entry& entry : registry.entries) contexts.push_back(entry.context.get());
  return contexts;
}

void QuarnContext::Initialize(const std::string& id) {
  _id = id;
  _isDisposed = false;
  if (_communicator) return;

  if (!QuarnServices::IsInitialized()) {
    QuarnServices::Initialize(std::make_shared<Engine::EngineQuarnServicesFactory>());
  }
  _config = std::make_shared<QuarnConfig>(_id);
  _communicator = std::make_shared<QuarnCommunicator>(_config);
  _auth = std::make_shared<Engine::EngineAuthSubsystem>(Communicator(), _config);
  _logReporter = std::make_shared<Tavro::LogReporter>(*this);
  EngineTerminator::Run();
}

void QuarnContext::Dispose() {
  if (std::exchange(_isDisposed, true)) return;
  // Taken first: a subscriber of PreDestroy that asks for the context must get a whole new one.
  const auto communicator = std::exchange(_communicator, nullptr);
  const auto logReporter = std::exchange(_logReporter, nullptr);
  if (communicator) communicator->Dispose();
  if (logReporter) logReporter->Dispose();
}

base::Handle<Tavro::LogReporter> QuarnContext::LogReporter() const { return _logReporter.get(); }

std::shared_ptr<AbstractCommunicatorRequest> QuarnContext::CreateRequest(
    std::string messageType, std::optional<QuarnObject> data) const {
  const base::Handle<QuarnCommunicator> communicator = Communicator();
  if (communicator->BatchMode() && !communicator->LoggedIn()) {
    return UnauthorizedRequest::Create(communicator, std::move(messageType), std::move(data));
  }
  return QuarnCommunicatorRequest::Create(communicator, Auth(), std::move(messageType),
                                          std::move(data));
}

}  // namespace Tavro::Quarn
