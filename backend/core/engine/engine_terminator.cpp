#include "backend/core/engine/engine_terminator.h"

#include <atomic>

#include "backend/core/context/context.h"
#include "engine/scene/application.h"

namespace Tavro::Quarn {
namespace {

struct Terminator {
  std::atomic<bool> initialized = false;
};

void OnQuitting() {
  engine::Application::Quitting() -= &OnQuitting;
  for (QuarnContext* context : QuarnContext::All()) base::LogFailure([&] { context->Dispose(); });
}

}  // namespace

void EngineTerminator::Run() {
  if (base::Slot<Terminator>().initialized.exchange(true)) return;
  engine::Application::Quitting() += &OnQuitting;
}

}  // namespace Tavro::Quarn
