/*
 * Keeps the game connected to the backend. StartServer() subscribes, configures and starts the
 * communicator, and a lost connection or a change of account leads back to it through a routine
 * that waits a second. The login message brings the connection id and the user id, while the
 * separate login event raises LoggedIn(). ServerLogin listens to the same backend on its own,
 * reports one outcome to analytics and then unsubscribes.
 */
#include "game/foundation/server.h"

#include "backend/api/quarn_api.h"
#include "backend/core/engine/bindings.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/event_controller.h"
#include "game/foundation/network.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"

using Tavro::QuarnObject;
using Tavro::Quarn::QuarnApi;

namespace {

constexpr std::string_view kOk = "ok";

// Kept outside the Server, so that listeners can subscribe before one exists and stay subscribed
// when it is destroyed.
struct SessionEvents {
  base::Event<const std::string&> loggedIn;
};

Routine Reconnect(Handle<Server> server) {
  co_await GameTime(1s);
  Log::Error("Reconnect");
  // The server may have been destroyed during the wait.
  if (server) server->StartServer();
}

}  // namespace

base::Event<const std::string&>& Server::LoggedIn() { return base::Slot<SessionEvents>().loggedIn; }

Tavro::Quarn::Api::QuarnApiContext& Server::Quarn() { return QuarnApi::Context(); }

void Server::StartServer() {
  // Every restart comes through here, so the handlers of the previous start are taken off first;
  // otherwise one message would be handled twice.
  RemoveQuarnListeners();
  AddQuarnListeners();
  // A missing configuration is final only when the config is initialized. Before that, the
  // callback runs StartServer() again once the values are there.
  if (!Configure()) {
    TestLogic& config = TestLogic::Instance();
    if (config.Initialized()) {
      Log::Error("[Server] There is no backend configuration, so the game plays offline");
    } else {
      config.AddOnInitializedCallback({this, &Server::OnConfigInitialized});
    }
    return;
  }

  // Applied on each start, since ReLogin() disposes of the context in between.
  const auto communicator = Quarn().Communicator();
  communicator->AllowRequestsToWaitForLogin = true;
  // Every lost connection comes here, where the attempts have no limit.
  communicator->RestoreConnectionAttempts = 0;

  const auto auth = Quarn().Auth();
  auth->AutomaticallyBindCollisions = false;
  auth->UseDefaultBindings = false;
  auth->GetBinding<Tavro::Quarn::FacebookBinding>(true);

  // Comes last, so that the listeners and settings are in place before the first event of the
  // connection.
  communicator->Start();
}

// False both for an absent entry and for one that cannot be used; StartServer() treats the two
// alike.
bool Server::Configure() {
  try {
    const std::optional<base::Map> map = TestLogic::Instance().GetQuarnConfig();
    if (map) Quarn().Config()->Initialize(*map);
    return map.has_value();
  } catch (const std::exception&) {
    // The error may quote the entry, and the client key in it.
    Log::Error("[Server] \"quarn_project\" or \"quarn_service\" is malformed");
    return false;
  }
}

void Server::OnConfigInitialized(Tavro::Framework::Config& /*config*/) { StartServer(); }

// What is added here must also be removed in RemoveQuarnListeners(). The game's own Disconnect
// event takes the same path as a connection lost by the communicator.
void Server::AddQuarnListeners() {
  const auto communicator = Quarn().Communicator();
  communicator->MessageReceived += {this, &Server::ProcessQuarnMessage};
  communicator->ConnectionSucceeded += {this, &Server::OnConnectionSucceeded};
  communicator->ConnectionFailed += {this, &Server::OnConnectionFailed};
  Quarn().Auth()->AccountBindingCollision += {this, &Server::OnAccountBindingCollision};
  Quarn().Auth()->LoginSucceeded += {this, &Server::OnLoginSucceeded};
  EventController::AddListener(EventMessage::Disconnect, this, &Server::OnConnectionFailed);
}

void Server::RemoveQuarnListeners() {
  const auto communicator = Quarn().Communicator();
  communicator->MessageReceived -= {this, &Server::ProcessQuarnMessage};
  communicator->ConnectionSucceeded -= {this, &Server::OnConnectionSucceeded};
  communicator->ConnectionFailed -= {this, &Server::OnConnectionFailed};
  Quarn().Auth()->AccountBindingCollision -= {this, &Server::OnAccountBindingCollision};
  Quarn().Auth()->LoginSucceeded -= {this, &Server::OnLoginSucceeded};
  EventController::RemoveListener(EventMessage::Disconnect, this, &Server::OnConnectionFailed);
}

void Server::ProcessQuarnMessage(const std::string& messageType, const std::string& errorCode,
                                 const std::optional<QuarnObject>& data, int requestId) {
  Log::Info(
      "<color=cyan>[ServerService]: </color>ProcessQuarnMessage - {0} => ErrorCode: {1} - Data: "
      "{2}",
      messageType, errorCode, data ? Tavro::MaskCredentials(*data).ToJSONString() : "");
  // A message without data is passed on as an empty object, so listeners need no check for it.
  const QuarnObject fields = data.value_or(QuarnObject());
  EventController::Invoke(EventMessage::OnServerResponse, messageType, errorCode, fields,
                          requestId);

  if (messageType == "user.level") Log::Error("User level");
  if (messageType != "user.login") return;
  // Stored before the error check, so a refused login sets it too.
  _connectionId = fields.SafeGetString("connectionID");
  if (errorCode != kOk) return;
  const std::string id = fields.SafeGetString("id");
  // The user id is stored before Network hears of the login, so that whatever starts there finds
  // the new id.
  PrefsHelper::Instance()->SetString(Keys::kUserId, id);
  Network::Instance().OnLogin();
  AnalyticCore::Instance()->SetUserId(id);
}

void Server::OnConnectionSucceeded() { AnalyticCore::Instance()->CastServerConnect("success"); }

void Server::OnConnectionFailed(bool willRestore) {
  // The communicator is still trying by itself, and a restart would get in its way.
  if (willRestore) return;
  StopReconnect();
  AnalyticCore::Instance()->CastServerDisconnect();
  Log::Error("OnConnectionFailed");
  ReconnectLater();
}

// Also fine after the restart has run, as a finished task ignores Stop().
void Server::StopReconnect() {
  if (_reconnect) _reconnect->Stop();
  _reconnect = nullptr;
}

// At most one restart waits at a time.
void Server::ReconnectLater() {
  // A new request starts the second over: with failures at 0.0 s and 0.4 s there is one restart,
  // at 1.4 s.
  StopReconnect();
  _reconnect = RoutineController::StartRoutine(Reconnect(this));
}

void Server::OnLoginSucceeded() {
  const auto auth = Quarn().Auth();
  // Registrations arrive through the same event as ordinary logins, and are told apart here.
  if (auth->JustRegistered()) AnalyticCore::Instance()->CastServerRegister("success");
  LoggedIn().Raise(std::to_string(auth->UserID()));
}

// Begins the move to the other account. The reset answers in OnAuthReset(), and only "ok" goes on
// to ReLogin(); after another answer the session stays as it is.
void Server::OnAccountBindingCollision(Tavro::Quarn::AuthBinding& binding,
                                       const std::string& /*userName*/) {
  binding.ResetAuth({this, &Server::OnAuthReset});
  Log::Error("===========ACCOUNT BIND COLLISION==========");
}

void Server::OnAuthReset(const std::string& errorCode) {
  if (errorCode != kOk) return Log::Error("ResetAuth failed");
  Log::Info("[Server] OnAccountBindingCollision start relogin");
  ReLogin();
}

void Server::ReLogin() {
  Quarn().Auth()->ClearAllBindings();
  Log::Info("[Server] Relogin call quarn api dispose");
  // Taken off before the disposal, so that a connection closing there is not reported as lost and
  // does not ask for a restart of its own.
  RemoveQuarnListeners();
  Quarn().Dispose();
  ReconnectLater();
}

void Server::UpdateUserData() { QuarnApi::UserAttr()->GetAll({this, &Server::OnUserDataUpdated}); }

void Server::OnUserDataUpdated(const std::string& errorCode,
                               const std::shared_ptr<UserAttributes>& data) {
  // Stored before Network is told, because the call passes only success or failure and the
  // attributes are to be had from UserData().
  _userData = data;
  Network::Instance().OnDataUpdated(errorCode == kOk);
}

void ServerLogin::LoginInit() {
  Server::Quarn().Auth()->LoginSucceeded += {this, &ServerLogin::OnLogin};
  Server::Quarn().Communicator()->ConnectionFailed += {this, &ServerLogin::OnGameConnectionFailed};
}

void ServerLogin::Unsubscribe() {
  Server::Quarn().Auth()->LoginSucceeded -= {this, &ServerLogin::OnLogin};
  Server::Quarn().Communicator()->ConnectionFailed -= {this, &ServerLogin::OnGameConnectionFailed};
}

void ServerLogin::OnLogin() {
  // The fixed id makes a second login replace a wait that is still going on, so the two do not
  // both report.
  RoutineController::StartRoutine(OnLoginRoutine(this), "OnLoginRoutine");
}

Routine ServerLogin::OnLoginRoutine(Handle<ServerLogin> self) {
  // The login event may come before the message that carries the connection id. After a reconnect
  // the earlier id is still there, and the wait ends at once.
  co_await Until([] { return Server::Instance().ConnectionID().has_value(); });
  Log::Info("Logged in to QuarnServer");
  self->Unsubscribe();
  Log::Warning("ConnectionID {0}", *Server::Instance().ConnectionID());
  AnalyticCore::Instance()->CastServerLogin("success", "");
}

// Counts as a failed login even when the communicator will try again, and ends the watch.
void ServerLogin::OnGameConnectionFailed(bool /*willRestore*/) {
  AnalyticCore::Instance()->CastServerLogin("fail", "");
  Unsubscribe();
  Log::Info("Game Connection failed");
}
