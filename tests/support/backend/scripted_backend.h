// A backend server in memory, behind every transport of the run. It records requests, answers as
// the test says, and by default lets anybody register and log in. It is used on the test's thread;
// what it sends reaches the client through the workers, so with the next Settle() or frame.
//
//   TestEngine app;
//   ScriptedBackend server;
//   server.On("attr.get", {.data = QuarnObject{{"val", 3}}});
//   server.LogIn(app, *QuarnContext::GetInstance());
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/core/client/transport_factory.h"
#include "backend/core/context/context.h"
#include "tests/support/test_run.h"

namespace support {

class ScriptedBackend : public base::Trackable {
 public:
  using QuarnObject = Tavro::QuarnObject;
  using TransportKind = Tavro::Quarn::TransportKind;

  static constexpr int kUserId = 42;
  static constexpr char kUserName[] = "Player42";
  static constexpr char kConnectionId[] = "7";
  static constexpr char kClientKey[] = "the-client-key";
  static constexpr char kUid[] = "the-uid";
  static constexpr char kPassword[] = "the-password";

  struct Request {
    std::string type;
    int id = 0;
    // Without the "ckey" and "debugID" that the client adds.
    QuarnObject data;
    // The whole message as it came.
    QuarnObject envelope;
    // How many messages came together with it, itself included.
    int batchSize = 1;
  };

  struct Answer {
    std::string errorCode = "ok";
    std::optional<QuarnObject> data;
  };

  // Gives nothing to leave the request unanswered.
  using Script = std::function<std::optional<Answer>(const Request&)>;

  // Serves the current run.
  ScriptedBackend();
  // Serves the run that a restart has begun.
  void Install();

  // A backend configuration map with an address for every transport.
  static QuarnObject ConfigMap();
  // Configures and starts the context, and settles. Throws unless it is logged in by then.
  void LogIn(TestRun& run, Tavro::Quarn::QuarnContext& context);

  // A type without a script stays unanswered, for Reply().
  void On(const std::string& type, Answer answer);
  void Handle(const std::string& type, Script script);
  void Ignore(const std::string& type);

  void Reply(const Request& request, const Answer& answer);
  // To the latest request of the type.
  void Reply(const std::string& type, const Answer& answer) { Reply(Last(type), answer); }
  void Push(const std::string& type, std::optional<QuarnObject> data = {});
  void Send(const QuarnObject& envelope);
  void DropConnection();

  // Those of one type, or all.
  std::vector<Request> Requests(const std::string& type = {}) const;
  int Count(const std::string& type) const { return static_cast<int>(Requests(type).size()); }
  // Throws base::AbsentError.
  Request Last(const std::string& type) const;
  std::vector<std::string> Types() const;
  void ClearRequests() { _requests.clear(); }

  bool HasConnection() const;
  void SetReachable(bool reachable);

  // Attempts over these fail.
  std::set<TransportKind> unreachable;
  std::vector<TransportKind> attempts;

 private:
  class Connection;
  class Factory;

  void Receive(const QuarnObject& envelope, int batchSize);

  std::map<std::string, Script> _scripts;
  std::vector<Request> _requests;
  std::weak_ptr<Connection> _connection;
};

}  // namespace support
