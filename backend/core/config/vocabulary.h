// The names that the client shares with the device's stored settings and with the server.
#pragma once

#include <string>
#include <string_view>

namespace Tavro::Quarn {

// The keys of one context in the shared preferences.
class QuarnPrefs {
 public:
  static constexpr char PREFIX[] = "com.tavro.quarn.";

  static std::string GetWebSocketUrlIndex(std::string_view id) {
    return Key(id, "WebSocketUrlIndex");
  }
  static std::string GetUdpUrlIndex(std::string_view id) { return Key(id, "UdpUrlIndex"); }
  static std::string GetLoginUserID(std::string_view id) { return Key(id, "LoginUserID"); }
  static std::string GetAuthUID(std::string_view id) { return Key(id, "AuthUID"); }
  static std::string GetAuthKey(std::string_view id) { return Key(id, "AuthKey"); }
  // The caller appends the provider id.
  static std::string GetAuthBindDone(std::string_view id) { return Key(id, "AuthBinded_"); }

 private:
  static std::string Key(std::string_view contextId, std::string_view suffix) {
    return std::string(PREFIX).append(contextId).append(suffix);
  }
};

struct QuarnErrorCodes {
  static constexpr char OK[] = "ok";
  static constexpr char WRONG_TOKEN[] = "wrongToken";
  static constexpr char USER_NOT_FOUND[] = "userNotFound";
  static constexpr char ALREADY_IN_ROOM[] = "alreadyInRoom";
  static constexpr char ALREADY_LOGGED_IN[] = "alreadyLoggedIn";
  static constexpr char NOT_INITIALIZED[] = "notInitialized";
  static constexpr char NO_SUCH_USER[] = "noSuchUser";
  static constexpr char NO_SUCH_AUTH[] = "noSuchAuth";
  static constexpr char PARAMS_WRONG[] = "paramsWrong";
  static constexpr char USER_ONLINE[] = "userOnline";
  static constexpr char LOGOUT_IN_PROGRESS[] = "logoutInProgress";
  static constexpr char LOGIN_DATA_WRONG[] = "loginDataWrong";
  static constexpr char NOT_READY[] = "notReady";
  static constexpr char INVALIND_DATA[] = "invalidData";
  static constexpr char SERVICE_OFFLINE[] = "serviceOffline";
  static constexpr char GAME_SERVERS_OFFLINE[] = "gameServersOffline";
};

struct QuarnMessageTypes {
  static constexpr char USER_LOGIN[] = "user.login";
  static constexpr char AUTH_BIND[] = "auth.bind";
  static constexpr char AUTH_EXISTS[] = "auth.exists";
  static constexpr char AUTH_REGISTER[] = "auth.register";
  static constexpr char AUTH_RESTORE[] = "auth.restore";
  static constexpr char AUTH_RESET[] = "auth.reset";
  static constexpr char AUTH_ATTR_GET[] = "auth.getAttr";
  static constexpr char AUTH_ATTR_GET_MULTI[] = "auth.getAttrMulti";
  static constexpr char ATTR_GET[] = "attr.get";
  static constexpr char ATTR_GET_MULTI[] = "attr.getMulti";
  static constexpr char AUTH_REGISTER_AND_LOGIN[] = "auth.registerAndLogin";
  static constexpr char ACTION_RUN[] = "action.run";
  static constexpr char PREFIX_ROOM[] = "room.";
  static constexpr char ROOM_JOIN[] = "room.join";
  static constexpr char ROOM_DEAD[] = "room.dead";
  static constexpr char ROOM_LEAVE[] = "room.leave";
  static constexpr char LOGIC_GET[] = "logic.get";
  static constexpr char LOGIC_INC_VAR[] = "logic.incVar";
};

}  // namespace Tavro::Quarn
