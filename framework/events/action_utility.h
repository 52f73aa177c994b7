// Ways to run callbacks that keep a service apart from its callers' threads and failures.
#pragma once

#include "base/event.h"
#include "base/log.h"
#include "base/runtime.h"

namespace Tavro::Framework {

class ActionUtility {
 public:
  // Any thread. Returns when the main thread has run the action, or when the app quits.
  static void RunSynchronously(const base::Job& action) { base::RunOnMain(action); }

  // A callback's exception is logged, and the rest still run.
  static void SafeInvoke(const base::Event<>& callbacks) {
    callbacks.RaiseEach([](const auto&, const std::exception_ptr& error) {
      base::Log::Error("[ActionUtility] Exception in callback: {0}", base::Describe(error));
    });
  }
};

}  // namespace Tavro::Framework
