#include "backend/core/auth/auth_subsystem.h"

#include <utility>

#include "backend/core/auth/credentials.h"
#include "backend/core/config/vocabulary.h"
#include "base/text.h"
#include "base/waits.h"

namespace Tavro::Quarn {
namespace {

using namespace std::chrono_literals;
using Answer = std::optional<QuarnObject>;
using Codes = QuarnErrorCodes;

constexpr int kMaxLoginRetries = 4;
constexpr auto kLoginRetryStep = 1s;
constexpr auto kReloginPause = 1s;
// A provider that never answers must not keep the player from getting an account.
constexpr auto kFetchTimeout = 10s;

base::Routine AfterReloginPause(base::Delegate<> action) {
  co_await base::RealTime(kReloginPause);
  action();
}

}  // namespace

AuthSubsystem::AuthSubsystem(base::Handle<QuarnCommunicator> communicator,
                             std::shared_ptr<QuarnConfig> config)
    : _communicator(std::move(communicator)),
      _config(std::move(config)),
      _analytics(QuarnServices::Analytics()->GetTracker(
          base::Require(_config, "The backend configuration").ContextId())),
      _sharedPrefs(QuarnServices::SharedPrefs()),
      _logger(QuarnServices::LogService()->GetLogger("AuthSubsystem")),
      _safeEventRaiser([this](const std::string& subscriber, const std::exception_ptr& error) {
        _logger->Trace("RaiseEvent - Error in the handler {0}: {1}", subscriber,
                       base::Describe(error));
      }) {
  if (!_communicator) return;
  // No std::shared_ptr owns this object yet, so the delegate tracks it as a plain Trackable.
  _communicator->ConnectionSucceeded +=
      {static_cast<base::Trackable*>(this), [this] { OnConnectionSucceeded(); }};
}

int AuthSubsystem::UserID() {
  if (_userID != 0) return _userID;
  const std::string key = QuarnPrefs::GetLoginUserID(_config->ContextId());
  _userID = _sharedPrefs->GetInt(key, 0);
  if (_userID == 0) {
    // Older installs hold the id as text.
    if (const auto parsed = base::ParseInteger(_sharedPrefs->GetString(key, ""))) {
      _userID = *parsed;
      _sharedPrefs->SetInt(key, _userID);
    }
  }
  const int userId = _userID;
  if (userId != 0) _analytics->SetUserId(std::to_string(userId));
  return userId;
}

void AuthSubsystem::SetUserID(int userId) {
  _userID = userId;
  _sharedPrefs->SetInt(QuarnPrefs::GetLoginUserID(_config->ContextId()), userId);
  _analytics->SetUserId(std::to_string(userId));
}

void AuthSubsystem::OnConnectionSucceeded() {
  _justRegistered = false;
  _loginAttempt = 0;
  _delayedAuthorize.Cancel();
  if (AutoLogin) Authorize();
}

bool AuthSubsystem::NeedsLogin() const {
  return _communicator && _communicator->Connected() && !_communicator->LoggedIn();
}

void AuthSubsystem::Authorize() {
  if (!NeedsLogin()) return;
  const auto self = shared_from_this();
  _logger->Trace("({0}) Authorize", _communicator->InstanceId());
  if (UseDefaultBindings) InitDefaultBindings();
  if (!LoginWithInternalAuthData()) RegisterAndLogin();
}

void AuthSubsystem::DelayedAuthorize() {
  ++_loginAttempt;
  _delayedAuthorize = base::Timer::After(_loginAttempt * kLoginRetryStep, [this] { Authorize(); });
}

QuarnObject AuthSubsystem::LoginData(const QuarnObject& before, const QuarnObject& after) const {
  QuarnObject data = _config->LoginParameters().value_or(QuarnObject()).Clone();
  data.Merge(before);
  data.Set("version", QuarnClient::QUARN_VERSION);
  data.Set("appInfo", _config->AppInfo());
  data.Merge(after);
  data.Set("flagAutoJoinRoom", true);
  if (_config->CompressionEnabled()) data.Set("flagCanPack", true);
  return data;
}

void AuthSubsystem::RunAuthRequest(const std::string& messageType, const QuarnObject& data,
                                   AbstractCommunicatorRequest::ResponseHandler onAnswer) {
  const auto self = shared_from_this();
  const auto communicator = _communicator->shared_from_this();
  const bool batchMode = communicator->BatchMode();
  communicator->SetBatchMode(true);
  try {
    UnauthorizedRequest::Create(_communicator, messageType, data)->Request(std::move(onAnswer));
    LoginRequested.Raise();
  } catch (...) {
    // Or else the login would never leave the queue.
    communicator->SetBatchMode(batchMode);
    throw;
  }
  communicator->SetBatchMode(batchMode);
}

bool AuthSubsystem::LoginWithInternalAuthData() {
  const Credentials credentials = Credentials::Load(_config->ContextId());
  if (!credentials.AreComplete()) return false;

  const auto onAnswer = [this, start = base::Now()](const std::string& errorCode,
                                                    const Answer& data) {
    _analytics->TrackEvent(QuarnMessageTypes::USER_LOGIN,
                           base::Map{{"request_time", base::ToMilliseconds(base::Now() - start)}});
    OnLoginResponse(errorCode, data.value_or(QuarnObject()));
  };
  RunAuthRequest(QuarnMessageTypes::USER_LOGIN,
                 LoginData({{"login", credentials.uid}, {"auth", credentials.key}}, {}),
                 {this, onAnswer});
  return true;
}

void AuthSubsystem::OnLoginResponse(const std::string& errorCode, const QuarnObject& data) {
  if (!_communicator) return;
  if (errorCode == Codes::OK || errorCode == Codes::ALREADY_LOGGED_IN) {
    SetUserID(data.SafeGetValue<int>("id"));
    _userName = data.SafeGetValue<std::string>("name", _userName);
    StartBindings();
    AutoLogin = true;
    _loginAttempt = 0;
    _safeEventRaiser.RaiseEvent(LoginSucceeded);
  } else if (errorCode == Codes::NO_SUCH_USER || errorCode == Codes::LOGIN_DATA_WRONG) {
    Credentials::Delete(_config->ContextId());
    RegisterAndLogin();
  } else if (errorCode == Codes::USER_ONLINE || errorCode == Codes::LOGOUT_IN_PROGRESS) {
    if (_loginAttempt < kMaxLoginRetries) return DelayedAuthorize();
    _communicator->Disconnect();
  } else {
    _logger->Error("({0}) {1} - Unexpected error code: {2}", _communicator->InstanceId(),
                   QuarnMessageTypes::USER_LOGIN, errorCode);
    _communicator->Disconnect();
  }
}

base::Routine AuthSubsystem::FetchLoginId(std::string provider, AuthIdFetcher* fetcher,
                                          base::List providers) {
  const base::Completion<std::string> fetched;
  const base::Timer timeout = base::Timer::After(kFetchTimeout, [fetched] { fetched.Set(); });
  base::Require(fetcher, "The id fetcher")
      .Fetch(/*waitInitialization=*/false, [fetched](const std::string& id) { fetched.Set(id); });
  const std::string id = co_await fetched;
  if (id.empty()) co_return;
  providers.Add(QuarnObject{{"provider", provider}, {"login", _config->ContextId() + id}});
}

void AuthSubsystem::RequestRegisterAndLogin(const base::List& providers) {
  // A request that waited for the next connection would register a second account beside the one
  // which that connection registers itself.
  if (!NeedsLogin()) return;
  RunAuthRequest(QuarnMessageTypes::AUTH_REGISTER_AND_LOGIN,
                 LoginData({}, {{"ckey", _config->ClientKey()}, {"auths", providers}}),
                 {this, &AuthSubsystem::OnRegisterResponse});
}

void AuthSubsystem::OnRegisterResponse(const std::string& errorCode, const Answer& answer) {
  if (errorCode != Codes::OK) return _logger->Warning("Registration failed: {0}", errorCode);
  const QuarnObject data = answer.value_or(QuarnObject());
  SetUserID(data.SafeGetValue<int>("id"));
  SetAuthData(data);
  _justRegistered = data.SafeGetValue<bool>("registrationDone");
  for (const base::Value& entry : data.GetList("authsBinded").value_or(base::List())) {
    if (const auto* auth = entry.If<base::Map>()) {
      MarkBound(QuarnObject::SafeGetString(*auth, "provider"));
    }
  }
  StartBindings();
  _safeEventRaiser.RaiseEvent(LoginSucceeded);
}

void AuthSubsystem::MarkBound(const std::string& provider) {
  if (provider.empty()) return;
  for (const auto& binding : _bindings) {
    if (binding->ProviderId() == provider) return binding->SetBindDoneFlag(true);
  }
  _sharedPrefs->SetInt(QuarnPrefs::GetAuthBindDone(_config->ContextId()) + provider, 1);
}

void AuthSubsystem::SetAuthData(const QuarnObject& answer) {
  Credentials::FromAnswer(answer).Store(_config->ContextId());
  _sharedPrefs->Save();
}

void AuthSubsystem::ClaimRestoreToken(const std::string& token, base::Delegate<bool> callback) {
  if (!_communicator) return callback(false);
  const auto onAnswer = [this, callback = std::move(callback)](const std::string& errorCode,
                                                               const Answer& data) {
    // Empty credentials would replace the device's own and lose its account.
    const bool restored =
        errorCode == Codes::OK && data && Credentials::FromAnswer(*data).AreComplete();
    if (restored) {
      ClearAllBindings();
      SetUserID(0);
      SetAuthData(*data);
    }
    callback(restored);
  };
  UnauthorizedRequest::Create(_communicator, QuarnMessageTypes::AUTH_RESTORE)
      ->Request(QuarnObject{{"ckey", _config->ClientKey()}, {"token", token}}, {this, onAnswer});
}

void AuthSubsystem::ReloginTo(AuthBinding& binding, base::Delegate<> destroyContext,
                              base::Delegate<> startContext) {
  const auto restart = [this, kept = binding.shared_from_this(),
                        destroyContext = std::move(destroyContext),
                        startContext = std::move(startContext)](const std::string&) {
    ClearAllBindings();
    destroyContext();
    kept->SetBindDoneFlag(false);
    _userID = 0;
    // Whoever asks for the context meanwhile replaces this subsystem, so the wait is not its own.
    base::Spawn(AfterReloginPause(startContext));
  };
  binding.ResetAuth({this, restart});
}

void AuthSubsystem::StartBindings() {
  for (const auto& binding : BindingList(_bindings)) binding->Start();
}

void AuthSubsystem::BindAll() {
  for (const auto& binding : BindingList(_bindings)) binding->Bind();
}

void AuthSubsystem::ClearAllBindings() {
  for (const auto& binding : _bindings) binding->SetBindDoneFlag(false);
}

void AuthSubsystem::OnAccountBindingCollision(AuthBinding& binding, const std::string& userName) {
  if (AutomaticallyBindCollisions) {
    binding.Bind();
  } else {
    AccountBindingCollision.Raise(binding, userName);
  }
}

}  // namespace Tavro::Quarn
