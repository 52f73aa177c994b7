// The game's session with the backend. It logs in, comes back a second after every lost
// connection, and moves to the other account when the player's social profile already has one.
// Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/core/message/quarn_object.h"
#include "game/foundation/routine_controller.h"
#include "game/foundation/scene_singleton.h"

namespace Tavro::Framework {
class Config;
}

namespace Tavro::Quarn {
class AuthBinding;
namespace Api {
class QuarnApiContext;
class UserAttributes;
}  // namespace Api
}  // namespace Tavro::Quarn

class Server : public SceneSingleton<Server> {
 public:
  using UserAttributes = Tavro::Quarn::Api::UserAttributes;

  // Raised with the user id after every login and registration.
  static base::Event<const std::string&>& LoggedIn();
  static Tavro::Quarn::Api::QuarnApiContext& Quarn();

  void Init() { StartServer(); }
  void ServerInit() { Init(); }
  // Without a backend configuration it says so, and the game plays offline.
  void StartServer();
  // Asks for all attributes, and hands them to the progress sync.
  void UpdateUserData();
  // Moves to the account whose credentials the device now holds.
  void ReLogin();

  // Nothing before the first login message.
  const std::optional<std::string>& ConnectionID() const { return _connectionId; }
  // Null before the first answer.
  const std::shared_ptr<UserAttributes>& UserData() const { return _userData; }

 private:
  bool Configure();
  void OnConfigInitialized(Tavro::Framework::Config& config);
  void AddQuarnListeners();
  void RemoveQuarnListeners();
  void StopReconnect();
  void ReconnectLater();

  void ProcessQuarnMessage(const std::string& messageType, const std::string& errorCode,
                           const std::optional<Tavro::QuarnObject>& data, int requestId);
  void OnConnectionSucceeded();
  void OnConnectionFailed(bool willRestore);
  void OnAccountBindingCollision(Tavro::Quarn::AuthBinding& binding, const std::string& userName);
  void OnAuthReset(const std::string& errorCode);
  void OnLoginSucceeded();
  void OnUserDataUpdated(const std::string& errorCode, const std::shared_ptr<UserAttributes>& data);

  std::optional<std::string> _connectionId;
  std::shared_ptr<UserAttributes> _userData;
  std::shared_ptr<RoutineTask> _reconnect;
};

// Reports how the next attempt to log in ends. The game does not start it.
class ServerLogin : public SceneSingleton<ServerLogin> {
 public:
  void LoginInit();

 private:
  static Routine OnLoginRoutine(Handle<ServerLogin> self);
  void OnLogin();
  void OnGameConnectionFailed(bool willRestore);
  void Unsubscribe();
};
