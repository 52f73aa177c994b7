// What stands behind FirebaseHelper: it starts the remote-configuration service once, fetches and
// activates values on request, and follows the service's own updates. Main thread.
#pragma once

#include <string_view>

#include "base/event.h"
#include "base/value.h"
#include "base/waits.h"
#include "sdk/remote_config/remote_config.h"

namespace Tavro::Framework::Firebase {

class IFirebaseWrapper {
 public:
  virtual ~IFirebaseWrapper() = default;

  virtual bool Available() const = 0;
  virtual bool Initialized() const = 0;
  virtual bool Fetched() const = 0;
  virtual void Init(base::Delegate<> callback) = 0;
  virtual void FetchConfig(base::Delegate<> callback) = 0;
  virtual base::Map GetConfig() const = 0;
};

class FirebaseWrapper final : public IFirebaseWrapper, public base::Trackable {
 public:
  enum class State { Initialization, Initialized, FetchingStarted, FetchingFinished };

  bool Available() const override { return _available; }
  bool Initialized() const override { return _state != State::Initialization; }
  bool Fetched() const override { return _fetched; }
  void Init(base::Delegate<> callback) override;
  void FetchConfig(base::Delegate<> callback) override;
  base::Map GetConfig() const override;

 private:
  base::Routine Initialize();
  base::Routine InitializeFirebase(base::Completion<bool> available);
  base::Routine FetchAsync();
  base::Routine Activate();
  void OnRemoteConfigUpdate(const sdk::ConfigUpdate& update);
  static void InvokeOnce(base::Event<>& callbacks, std::string_view step);

  bool _available = false;
  bool _fetched = false;
  base::Event<> _onInitializedCallback;
  base::Event<> _onFetchedCallback;
  bool _initializationStarted = false;
  State _state = State::Initialization;
  // A fetch was asked for when none could start.
  bool _startFetching = false;
  base::TaskScope _tasks;
};

}  // namespace Tavro::Framework::Firebase
