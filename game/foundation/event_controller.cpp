/*
 * Delivers typed messages to the handlers subscribed to them, through two shared tables: the
 * handlers of each message and the arguments of its last raise. The templates in the header turn a
 * member function into a type-erased handler and pack the arguments into an array; the functions
 * here compare signatures, store and deliver. A raise reaches Raise() only when the message has a
 * handler, so one made without listeners leaves nothing for a late subscriber.
 */
#include "game/foundation/event_controller.h"

#include <map>

#include "base/log.h"
#include "base/runtime.h"

using base::Log;

struct EventController::Tables {
  // A message without handlers has no entry.
  std::map<EventMessage, std::vector<Handler>> events;
  // Outlives the handlers: neither unsubscribing nor RemoveAll() clears it.
  std::map<EventMessage, State> states;
};

namespace {

// A one-argument raise is told apart by its first parameter only: a handler that wants more fails
// the call instead.
template <class Arguments>
void LogMismatch(const std::vector<std::type_index>& stored, const Arguments& arguments,
                 std::size_t count, const std::string& method) {
  if (count == 0) return Log::Error("Invoke! Signatures do not match: {0}", method);
  // With handlers taking (int, int), a raise with one int ends here, while one with a string falls
  // through to the full report of types.
  if (count == 1 && !stored.empty() && stored[0] == arguments[0].type()) {
    return Log::Error("{0} cannot be called with 1 argument", method);
  }
  std::string incoming;
  for (std::size_t i = 0; i < count; ++i) incoming += base::TypeName(arguments[i].type()) + ' ';
  Log::Error("Invoke! Signatures do not match: incoming - {0}<> {1} - {2}", incoming,
             count == arguments.size() ? "old" : "source", method);
}

}  // namespace

bool EventController::HasListeners(EventMessage message) {
  return base::Slot<Tables>().events.contains(message);
}

bool EventController::Subscribe(EventMessage message, const Handler& handler) {
  // Creates the list if it is missing. A new list passes both checks below, so the handler is
  // added and no empty list stays behind.
  std::vector<Handler>& handlers = base::Slot<Tables>().events[message];
  for (const Handler& held : handlers) {
    if (held->Equals(*handler)) {
      Log::Error("{0} - {1} Already exist", handler->ObjectName, handler->Method());
      // Counts as success, so AddListener() with instantNotify still calls a handler that was
      // already there.
      return true;
    }
  }
  // Comparing with the last handler is enough, since all handlers of a message share one
  // signature.
  if (!handlers.empty() && handlers.back()->parameters != handler->parameters) {
    Log::Error("Subscribe! Signatures do not match: new - {0} <> old - {1}", handler->Method(),
               handlers.back()->Method());
    return false;
  }
  handlers.push_back(handler);
  return true;
}

void EventController::Unsubscribe(EventMessage message, const WeakDelegate& handler) {
  auto& events = base::Slot<Tables>().events;
  const auto found = events.find(message);
  if (found == events.end()) return;
  std::vector<Handler>& handlers = found->second;
  if (handlers.back()->parameters != handler.parameters) {
    return Log::Error("Remove! Signatures do not match: new - {0} <> old - {1}", handler.Method(),
                      handlers.back()->Method());
  }
  // Compares target and method rather than pointers, because Remove() binds a fresh delegate that
  // was never in the list.
  std::erase_if(handlers, [&](const Handler& held) { return held->Equals(handler); });
  // Raise(), HasListeners() and the back() call above rely on a listed message having at least one
  // handler.
  if (handlers.empty()) events.erase(found);
}

void EventController::Notify(EventMessage message, const WeakDelegate& handler) {
  const auto& states = base::Slot<Tables>().states;
  // The handler may raise the message again, so it reads a copy.
  if (const auto kept = states.find(message); kept != states.end()) {
    handler.Call(State(kept->second));
  }
}

void EventController::Raise(EventMessage message, const State& state, const Signature& arguments) {
  Tables& tables = base::Slot<Tables>();
  tables.states[message] = state;
  // A copy, so that handlers may subscribe or unsubscribe while they run. One removed in
  // mid-delivery is still called this time, and one added waits for the next raise. at() throws
  // without an entry, hence the HasListeners() test in Invoke().
  const std::vector<Handler> handlers = tables.events.at(message);
  if (handlers.back()->parameters != arguments) {
    return LogMismatch(handlers.back()->parameters, state, arguments.size(),
                       handlers.back()->Method());
  }
  try {
    for (const Handler& handler : handlers) handler->Call(state);
  } catch (...) {
    if (arguments.size() > 2) throw;
    Log::Error(base::Describe(std::current_exception()));
  }
}

void EventController::RemoveAll() { base::Slot<Tables>().events.clear(); }

void EventController::CheckSceneSubscribers() {
  // Walks a copy of the tables, since Unsubscribe() erases from the real ones and would invalidate
  // the iteration.
  for (const auto& [message, handlers] : Tables(base::Slot<Tables>()).events) {
    for (const Handler& handler : handlers) {
      if (handler->Target) continue;
      Log::Error("Unsubscribed Method - {0}, Object - {1}", handler->Method(), handler->ObjectName);
      Unsubscribe(message, *handler);
    }
  }
}

void EventController::CheckSubscriber(const base::Trackable* target) {
  for (const auto& [message, handlers] : Tables(base::Slot<Tables>()).events) {
    for (const Handler& handler : handlers) {
      // A null target matches nothing; otherwise it would equal the empty handle of a handler
      // without a target.
      if (!target || handler->Target.Get() != target) continue;
      Log::Error("Unsubscribed method {0} - {1}", handler->Method(), handler->ObjectName);
      // Stops at the first match, so an object with two subscriptions needs two calls.
      return Unsubscribe(message, *handler);
    }
  }
}
