// Logs one context in as soon as it is connected: with the credentials on the device, or else by
// registering a new account. It also owns the account's bindings. Owned by a std::shared_ptr; its
// users hold a base::Handle.
//
// Main thread, and so are its events and callbacks, any of which may dispose the context.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "backend/core/auth/auth_binding.h"
#include "backend/core/requests/request.h"
#include "base/task.h"

namespace Tavro::Quarn {

class AuthSubsystem : public base::Trackable, public std::enable_shared_from_this<AuthSubsystem> {
 public:
  AuthSubsystem(base::Handle<QuarnCommunicator> communicator, std::shared_ptr<QuarnConfig> config);
  virtual ~AuthSubsystem() = default;

  // 0 until the device has logged in for the first time.
  int UserID();
  const std::string& UserName() const { return _userName; }
  // Whether this connection's login made a new account.
  bool JustRegistered() const { return _justRegistered; }

  // Does nothing unless connected and not logged in.
  void Authorize();
  // Stores the credentials of the token's account for the next login, and tells whether it did.
  void ClaimRestoreToken(const std::string& token, base::Delegate<bool> callback);
  // Takes on the credentials of the account that owns the binding's login, destroys the context
  // and starts it a second later.
  void ReloginTo(AuthBinding& binding, base::Delegate<> destroyContext,
                 base::Delegate<> startContext);

  // Empty when there is no such binding and `create` is false. Throws std::invalid_argument for a
  // type that cannot be made from a communicator, this subsystem and a configuration.
  template <std::derived_from<AuthBinding> BindingType>
  base::Handle<BindingType> GetBinding(bool create = true) {
    BindingType* binding = FindBinding<BindingType>(/*tryBaseClasses=*/true);
    return binding || !create ? binding : AddBinding<BindingType>();
  }
  void BindAll();
  void ClearAllBindings();

  // Whether a new connection calls Authorize(). A successful login sets it.
  bool AutoLogin = true;
  // Whether a login that belongs to another account is taken from it instead of being reported.
  bool AutomaticallyBindCollisions = false;
  bool UseDefaultBindings = true;

  // The binding whose login belongs to another account, and that account's name.
  base::Event<AuthBinding&, const std::string&> AccountBindingCollision;
  // Requests that a subscriber makes travel in one batch with the login.
  base::Event<> LoginRequested;
  base::Event<> LoginSucceeded;

 protected:
  using BindingList = std::vector<std::shared_ptr<AuthBinding>>;

  // Runs before every login, so it adds only what is missing.
  virtual void InitDefaultBindings() {}
  // Gathers the providers' logins and hands them to RequestRegisterAndLogin().
  virtual void RegisterAndLogin() = 0;

  void OnConnectionSucceeded();
  // False when the device has no credentials.
  bool LoginWithInternalAuthData();
  void DelayedAuthorize();
  // Adds the provider's login to `providers`, if the fetcher comes up with one in time.
  base::Routine FetchLoginId(std::string provider, AuthIdFetcher* fetcher, base::List providers);
  void RequestRegisterAndLogin(const base::List& providers);
  void SetUserID(int userId);

  const base::Handle<QuarnCommunicator>& Communicator() const { return _communicator; }
  const BindingList& Bindings() const { return _bindings; }

  // The first of exactly this type, else with `tryBaseClasses` the first that derives from it.
  template <class BindingType>
  BindingType* FindBinding(bool tryBaseClasses) const {
    BindingType* derived = nullptr;
    for (const auto& held : _bindings) {
      auto* binding = dynamic_cast<BindingType*>(held.get());
      if (binding && typeid(*binding) == typeid(BindingType)) return binding;
      if (!derived) derived = binding;
    }
    return tryBaseClasses ? derived : nullptr;
  }

  template <class BindingType>
  std::shared_ptr<BindingType> CreateBinding() {
    if constexpr (std::constructible_from<BindingType, base::Handle<QuarnCommunicator>,
                                          base::Handle<AuthSubsystem>,
                                          std::shared_ptr<QuarnConfig>>) {
      return std::make_shared<BindingType>(_communicator, base::Handle<AuthSubsystem>(this),
                                           _config);
    } else {
      throw std::invalid_argument("Unsupported contructor");
    }
  }

  template <class BindingType>
  BindingType* AddBinding() {
    const auto binding = CreateBinding<BindingType>();
    _bindings.push_back(binding);
    return binding.get();
  }

 private:
  friend class AuthBinding;

  bool NeedsLogin() const;
  // What login and registration share, with their own entries before and after the app's.
  QuarnObject LoginData(const QuarnObject& before, const QuarnObject& after) const;
  void RunAuthRequest(const std::string& messageType, const QuarnObject& data,
                      AbstractCommunicatorRequest::ResponseHandler onAnswer);
  void OnLoginResponse(const std::string& errorCode, const QuarnObject& data);
  void OnRegisterResponse(const std::string& errorCode, const std::optional<QuarnObject>& data);
  void MarkBound(const std::string& provider);
  void SetAuthData(const QuarnObject& answer);
  void StartBindings();
  void OnAccountBindingCollision(AuthBinding& binding, const std::string& userName);

  const base::Handle<QuarnCommunicator> _communicator;
  const std::shared_ptr<QuarnConfig> _config;
  const std::shared_ptr<QuarnAnalyticsTracker> _analytics;
  const std::shared_ptr<SharedPrefs::ISharedPrefs> _sharedPrefs;
  const Logger _logger;
  const Utils::SafeEventRaiser _safeEventRaiser;

  BindingList _bindings;
  int _userID = 0;
  std::string _userName;
  bool _justRegistered = false;
  int _loginAttempt = 0;
  base::Timer _delayedAuthorize;
};

}  // namespace Tavro::Quarn
