/*
 * Takes the remote-configuration service through start-up, fetch and activation in coroutines held
 * by _tasks. Init() starts the dependency check, and start-up ends with its answer or with the
 * time-out, whichever comes first; a late answer still sets _available. FetchConfig() fetches at
 * once or leaves a request in _startFetching, which Initialize() honours at its end. A successful
 * fetch and an update from the service both lead to Activate(), which releases the waiting fetch
 * callbacks.
 */
#include "framework/analytics/firebase_wrapper.h"

#include "base/log.h"
#include "base/text.h"
#include "framework/events/action_utility.h"

namespace Tavro::Framework::Firebase {
namespace {

using base::Log;

// The longest that start-up waits for the check. After it the callbacks of Init() run with
// Available() still false.
constexpr std::chrono::milliseconds kDependencyCheckTimeout{3000};

sdk::RemoteConfig& Service() { return base::Provided<sdk::RemoteConfig>(); }

// Turns the answer into the plain signal that the timer sets too, so Initialize() can wait for
// either with one co_await. Both are taken by value because the coroutine may outlive the caller's
// variables.
base::Routine SetWhenDone(base::Completion<bool> source, base::Completion<> signal) {
  co_await source;
  signal.Set();
}

}  // namespace

// Callers that come during start-up are queued, and the first of them starts it. Later ones get
// their callback through the main-thread queue, so it does not run inside Init().
void FirebaseWrapper::Init(base::Delegate<> callback) {
  if (_state == State::Initialization) {
    _onInitializedCallback.AddOnce(std::move(callback));
    if (!std::exchange(_initializationStarted, true)) _tasks.Start(Initialize());
  } else if (callback) {
    base::PostToMain([callback] {
      Log::Info("[FirebaseHelper] Init - Already initialized. Invoke callback");
      callback();
    });
  }
}

base::Routine FirebaseWrapper::Initialize() {
  const base::Completion<bool> available;
  const base::Completion<> checkedOrLate;
  const auto timeout =
      base::Timer::After(kDependencyCheckTimeout, [checkedOrLate] { checkedOrLate.Set(); });
  // Waiting before the check starts keeps even an instant answer out of the caller of Init().
  _tasks.Start(SetWhenDone(available, checkedOrLate));
  _tasks.Start(InitializeFirebase(available));
  co_await checkedOrLate;

  // With no answer by now the time-out has won. An answer after 5 seconds, say, finds the state
  // already Initialized and is picked up by the second wait below.
  if (available.IsDone()) _available = co_await available;
  _state = State::Initialized;
  InvokeOnce(_onInitializedCallback, "InvokeOnInitializedCallback");

  _available = co_await available;
  // Serves a FetchConfig() call made before the service was known to be available.
  if (_available && _startFetching) co_await FetchAsync();
}

base::Routine FirebaseWrapper::InitializeFirebase(base::Completion<bool> available) {
  Log::Info("[FirebaseHelper] CheckAndFixDependenciesAsync - start");
  sdk::DependencyStatus status{};
  try {
    status = co_await Service().CheckDependencies();
  } catch (const std::exception&) {
    // An exception counts as a failed check, so that the code still reaches available.Set();
    // otherwise Initialize() would wait for ever.
    status = sdk::DependencyStatus::UnavailableInvalid;
  }
  Log::Info("[FirebaseHelper] CheckAndFixDependenciesAsync - done");
  if (status == sdk::DependencyStatus::Available) {
    Service().Start();
    Service().Updated.AddOnce({this, &FirebaseWrapper::OnRemoteConfigUpdate});
  } else {
    Log::Error("[FirebaseHelper] Could not resolve all Firebase dependencies: {0}", NameOf(status));
  }
  available.Set(status == sdk::DependencyStatus::Available);
}

void FirebaseWrapper::FetchConfig(base::Delegate<> callback) {
  // Registered before the fetch starts, so that even one that ended at once would find it.
  _onFetchedCallback.AddOnce(std::move(callback));
  if (_state == State::Initialized && _available) {
    _tasks.Start(FetchAsync());
  } else {
    _startFetching = true;
  }
}

base::Routine FirebaseWrapper::FetchAsync() {
  _state = State::FetchingStarted;
  Log::Info("[FirebaseHelper] Start fetching config");
  try {
    co_await Service().Fetch(base::Duration::zero());
  } catch (const std::exception&) {
    // The status tells of it.
  }
  _state = State::FetchingFinished;
  const bool succeeded = Service().LastFetchStatus() == sdk::FetchStatus::Success;
  Log::Info("[FirebaseHelper] Config fetching finished: {0}", succeeded ? "FETCHED" : "FAILED");
  // After a failed fetch the callbacks stay registered and run with the next activation.
  if (succeeded) co_await Activate();
}

base::Routine FirebaseWrapper::Activate() {
  co_await Service().Activate();
  // Set before the callbacks run, because they may read Fetched().
  _fetched = true;
  InvokeOnce(_onFetchedCallback, "InvokeOnFetchedCallback");
}

void FirebaseWrapper::OnRemoteConfigUpdate(const sdk::ConfigUpdate& update) {
  if (update.error != sdk::RemoteConfigError::None) {
    Log::Info("[FirebaseHelper] OnRemoteConfigUpdate. Error: {0}", NameOf(update.error));
    return;
  }
  Log::Info("[FirebaseHelper] OnRemoteConfigUpdate. Updated keys: {0}",
            base::Join(update.updatedKeys, ", "));
  _tasks.Start(Activate());
}

void FirebaseWrapper::InvokeOnce(base::Event<>& callbacks, std::string_view step) {
  // Clearing the list below is what makes each callback run once; a later activation finds it
  // empty unless somebody has registered since.
  if (callbacks.Empty()) return;
  Log::Info("[FirebaseHelper] {0}", step);
  ActionUtility::RunSynchronously([&callbacks] {
    ActionUtility::SafeInvoke(callbacks);
    callbacks.Clear();
  });
}

base::Map FirebaseWrapper::GetConfig() const {
  return _available ? Service().AllValues().Clone() : base::Map();
}

}  // namespace Tavro::Framework::Firebase
