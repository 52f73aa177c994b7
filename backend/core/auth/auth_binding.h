// Ties the backend account to the player's login with one outside provider, and remembers on the
// device that this is done. An AuthSubsystem makes and owns its bindings. Main thread, and so are
// all callbacks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backend/core/client/communicator.h"

namespace Tavro::Quarn {

class AuthSubsystem;

// The source of one provider's login id.
class AuthIdFetcher {
 public:
  using Callback = base::Delegate<const std::string&>;

  virtual ~AuthIdFetcher() = default;

  // Empty while no id is known.
  const std::string& Value() const { return _value; }
  // Calls back at most once, with the id or with the empty text. With `waitInitialization`, a
  // fetcher that has no id yet may wait for one.
  virtual void Fetch(bool waitInitialization, Callback callback) = 0;

 protected:
  // Hands over a copy, since the callback may destroy the fetcher.
  void Deliver(const Callback& callback) const { callback(std::string(_value)); }

  std::string _value;
};

class AuthBinding : public base::Trackable, public std::enable_shared_from_this<AuthBinding> {
 public:
  // The binding and the error code.
  using BindResultCallback = base::Delegate<AuthBinding&, const std::string&>;
  // The binding, whether an account has its login, whether that is ours, and the account's name.
  using CheckAuthExistsCallback = base::Delegate<AuthBinding&, bool, bool, const std::string&>;

  AuthBinding(std::string providerId, std::unique_ptr<AuthIdFetcher> fetcher,
              base::Handle<QuarnCommunicator> communicator,
              base::Handle<AuthSubsystem> authSubsystem, std::shared_ptr<QuarnConfig> config);
  virtual ~AuthBinding() = default;

  const std::string& ProviderId() const { return _providerId; }
  // May be null.
  AuthIdFetcher* Fetcher() const { return _fetcher.get(); }
  std::string BindDonePrefsKey() const;
  bool IsBindDone() const;
  // The login as the server knows it: the context id and the fetcher's id. Empty without an id.
  std::string GetUserId() const;

  // Once: waits for the provider's id and checks it as CheckAuthExists() does.
  void Start();
  // Asks whose login this is. While logged in, a free login is then bound and that of another
  // account is reported as a collision.
  void CheckAuthExists(CheckAuthExistsCallback callback);
  // Only the latest callback is kept. Without credentials or a login nothing is sent.
  void Bind(BindResultCallback callback = nullptr);
  void DisposeCallback() { _bindResultCallback = nullptr; }
  // Replaces the device's credentials with those of the account that owns the login. The callback
  // gets the error code.
  void ResetAuth(base::Delegate<const std::string&> callback);

 protected:
  // What proves the login to the server.
  virtual std::string GetAuthPassword() const { return {}; }
  virtual void CheckAuthExists(const std::string& userId, CheckAuthExistsCallback callback);
  virtual void OnBindResponse(const std::string& errorCode, const std::optional<QuarnObject>& data);
  virtual void InvokeBindResultCallback(const std::string& errorCode);
  void OnIdFetched(const std::string& uid);
  void OnCheckAuthExistsResponse(const std::string& errorCode, const QuarnObject& data,
                                 const CheckAuthExistsCallback& callback);

 private:
  friend class AuthSubsystem;

  void SetBindDoneFlag(bool value);
  std::string GetContextBoundUserId(const std::string& uid) const;
  QuarnObject RequestData(const std::string& login) const;
  Logger Log() const;

  const std::string _providerId;
  const std::unique_ptr<AuthIdFetcher> _fetcher;
  const base::Handle<QuarnCommunicator> _communicator;
  const base::Handle<AuthSubsystem> _authSubsystem;
  const std::shared_ptr<QuarnConfig> _config;
  const std::shared_ptr<SharedPrefs::ISharedPrefs> _sharedPrefs;
  mutable std::optional<bool> _isBindDone;
  BindResultCallback _bindResultCallback;
  bool _started = false;
};

// A binding that makes its own fetcher.
template <class FetcherType>
class AuthBindingWith : public AuthBinding {
 public:
  AuthBindingWith(std::string providerId, base::Handle<QuarnCommunicator> communicator,
                  base::Handle<AuthSubsystem> authSubsystem, std::shared_ptr<QuarnConfig> config)
      : AuthBinding(std::move(providerId), std::make_unique<FetcherType>(), std::move(communicator),
                    std::move(authSubsystem), std::move(config)) {}

  FetcherType* Fetcher() const { return static_cast<FetcherType*>(AuthBinding::Fetcher()); }
};

}  // namespace Tavro::Quarn
