#include "backend/core/auth/auth_binding.h"

#include "backend/core/auth/auth_subsystem.h"
#include "backend/core/auth/credentials.h"
#include "backend/core/config/vocabulary.h"
#include "backend/core/requests/request.h"
#include "base/text.h"

namespace Tavro::Quarn {

using Answer = std::optional<QuarnObject>;

AuthBinding::AuthBinding(std::string providerId, std::unique_ptr<AuthIdFetcher> fetcher,
                         base::Handle<QuarnCommunicator> communicator,
                         base::Handle<AuthSubsystem> authSubsystem,
                         std::shared_ptr<QuarnConfig> config)
    : _providerId(std::move(providerId)),
      _fetcher(std::move(fetcher)),
      _communicator(std::move(communicator)),
      _authSubsystem(std::move(authSubsystem)),
      _config(std::move(config)),
      _sharedPrefs(QuarnServices::SharedPrefs()) {}

Logger AuthBinding::Log() const {
  const std::string name = base::TypeName(typeid(*this));
  return QuarnServices::LogService()->GetLogger(name.substr(name.rfind(':') + 1));
}

std::string AuthBinding::BindDonePrefsKey() const {
  return QuarnPrefs::GetAuthBindDone(_config->ContextId()) + _providerId;
}

bool AuthBinding::IsBindDone() const {
  if (!_isBindDone) _isBindDone = _sharedPrefs->GetInt(BindDonePrefsKey(), 0) == 1;
  return *_isBindDone;
}

void AuthBinding::SetBindDoneFlag(bool value) {
  if (value == IsBindDone()) return;
  Log()->Trace("({0}) Set bind done flag to {1}", _providerId, base::BoolText(value));
  _isBindDone = value;
  if (value) {
    _sharedPrefs->SetInt(BindDonePrefsKey(), 1);
  } else {
    _sharedPrefs->DeleteKey(BindDonePrefsKey());
  }
}

std::string AuthBinding::GetUserId() const {
  if (!_fetcher || _fetcher->Value().empty()) return {};
  return GetContextBoundUserId(_fetcher->Value());
}

std::string AuthBinding::GetContextBoundUserId(const std::string& uid) const {
  return _config->ContextId() + uid;
}

QuarnObject AuthBinding::RequestData(const std::string& login) const {
  return {{"ckey", _config->ClientKey()}, {"provider", _providerId}, {"login", login}};
}

void AuthBinding::Start() {
  if (std::exchange(_started, true)) return Log()->Trace("Start - Already started");
  Log()->Trace("Start");
  if (!_fetcher || IsBindDone()) return;
  Log()->Trace("Fetch");
  _fetcher->Fetch(/*waitInitialization=*/true, {this, &AuthBinding::OnIdFetched});
}

void AuthBinding::OnIdFetched(const std::string& uid) {
  Log()->Trace("OnIdFetched: {{uid}}");
  if (!uid.empty() && !IsBindDone()) CheckAuthExists(uid, nullptr);
}

void AuthBinding::CheckAuthExists(CheckAuthExistsCallback callback) {
  if (!_fetcher) return;
  _fetcher->Fetch(/*waitInitialization=*/false, {this, [this, callback](const std::string& uid) {
                                                   CheckAuthExists(uid, callback);
                                                 }});
}

void AuthBinding::CheckAuthExists(const std::string& userId, CheckAuthExistsCallback callback) {
  const std::string login = GetContextBoundUserId(userId);
  Log()->Trace("({0}) CheckAuthExists {1}", _providerId, LoginForLog(_providerId, login));
  QuarnObject data = RequestData(login);
  if (const int id = _authSubsystem ? _authSubsystem->UserID() : 0) data.Set("userID", id);

  const auto onAnswer = [this, callback](const std::string& errorCode, const Answer& answer) {
    OnCheckAuthExistsResponse(errorCode, answer.value_or(QuarnObject()), callback);
  };
  UnauthorizedRequest::Create(_communicator, QuarnMessageTypes::AUTH_EXISTS, data)
      ->Request({this, onAnswer});
}

void AuthBinding::OnCheckAuthExistsResponse(const std::string& errorCode, const QuarnObject& data,
                                            const CheckAuthExistsCallback& callback) {
  const bool exists = errorCode == QuarnErrorCodes::OK;
  const bool isMe = data.SafeGetValue<bool>("isSame");
  const std::string userName = data.SafeGetString("name");
  if (isMe) SetBindDoneFlag(true);
  callback(*this, exists, isMe, userName);

  if (!_communicator || !_communicator->LoggedIn()) return;
  if (!exists) return Bind();
  if (isMe) return;
  Log()->Trace(
      "({0}) OnCheckAuthExistsResponse - another account found - "
      "InvokeAccountBindingCollisionEvent",
      _providerId);
  _authSubsystem->OnAccountBindingCollision(*this, userName);
}

void AuthBinding::Bind(BindResultCallback callback) {
  const auto self = shared_from_this();
  _bindResultCallback = std::move(callback);
  if (IsBindDone()) return InvokeBindResultCallback(QuarnErrorCodes::OK);

  const Credentials credentials = Credentials::Load(_config->ContextId());
  const std::string login = GetUserId();
  if (!credentials.AreComplete() || login.empty()) return;

  QuarnObject data = RequestData(login);
  data.Set("loginInt", credentials.uid);
  // The line is written before the secrets are added.
  Log()->Trace("({0}) send user.bind {1}", _providerId, MaskCredentials(data).ToJSONString());
  data.Set("authInt", credentials.key);
  if (std::string password = GetAuthPassword(); !password.empty()) {
    data.Set("auth", std::move(password));
  }
  UnauthorizedRequest::Create(_communicator, QuarnMessageTypes::AUTH_BIND, data)
      ->Request({this, &AuthBinding::OnBindResponse});
}

void AuthBinding::OnBindResponse(const std::string& errorCode, const Answer& /*data*/) {
  Log()->Trace("({0}) OnBindResponse - {1}", _providerId, errorCode);
  if (errorCode == QuarnErrorCodes::OK) SetBindDoneFlag(true);
  InvokeBindResultCallback(errorCode);
}

void AuthBinding::InvokeBindResultCallback(const std::string& errorCode) {
  Log()->Trace("({0}) InvokeBindResultCallback - {1}", _providerId, errorCode);
  std::exchange(_bindResultCallback, nullptr)(*this, errorCode);
}

void AuthBinding::ResetAuth(base::Delegate<const std::string&> callback) {
  QuarnObject data = RequestData(GetUserId());
  data.Set("auth", GetAuthPassword());

  const auto onAnswer = [contextId = _config->ContextId(), callback = std::move(callback)](
                            const std::string& errorCode, const Answer& answer) {
    if (errorCode == QuarnErrorCodes::OK && answer) {
      const Credentials credentials = Credentials::FromAnswer(*answer);
      if (credentials.AreComplete()) credentials.Store(contextId);
    }
    callback(errorCode);
  };
  UnauthorizedRequest::Create(_communicator, QuarnMessageTypes::AUTH_RESET, data)
      ->Request(onAnswer);
}

}  // namespace Tavro::Quarn
