/*
 * Replaces the client's transports with a server in memory. The installed Factory makes a
 * Connection for each attempt; what the client sends goes straight into Receive(), which records
 * it and runs the script of its type, while answers are posted to the workers through the latest
 * connection. The server holds that connection weakly, and factory and connections check their
 * handle to the server before using it, so either side may go first.
 */
#include "tests/support/backend/scripted_backend.h"

#include <atomic>
#include <stdexcept>
#include <utility>

#include "backend/core/transport/transport.h"

namespace support {

using Tavro::Quarn::QuarnAnalyticsTracker;
using Tavro::Quarn::QuarnConfig;
using Tavro::Quarn::Transport;

// As awkward as the real ones: it stays started after a failure, as the WebSocket transport does,
// and reports its own Disconnect(), as the other two do.
class ScriptedBackend::Connection final : public Transport {
 public:
  Connection(base::Handle<ScriptedBackend> server, bool reachable,
             std::shared_ptr<QuarnConfig> config, std::shared_ptr<QuarnAnalyticsTracker> analytics)
      : Transport(std::move(config), std::move(analytics), "ScriptedBackend"),
        _server(std::move(server)),
        _reachable(reachable) {}

  bool Started() const override { return _started; }
  bool Connected() const override { return _started && _open; }
  // This stays true after a close, while Connected() turns false, so a dropped connection can be
  // told from one that never opened.
  bool ConnectionEstablished() const override { return _started && _established; }

  void Connect() override {
    _started = true;
    // An unreachable attempt reports a close with no opening before it.
    if (!_reachable) return Close();
    PostProcessing(0, [this] {
      // Both flags are set before the event, so its handlers already find the connection open.
      _established = true;
      _open = true;
      RaiseConnectionOpened();
    });
  }

  void Disconnect() override {
    // The exchange lets only the call that finds the transport started report the close; a second
    // Disconnect() is silent.
    if (_started.exchange(false)) RaiseConnectionClosed();
  }

  void SendMessage(const QuarnObject& message) override { SendBatch({message}); }

  void SendBatch(const std::vector<QuarnObject>& messages) override {
    // The server gets clones, so a recorded request keeps what was sent even if the client changes
    // its message later. Each carries the size of the whole batch: three messages make three
    // requests with a batchSize of 3.
    for (const QuarnObject& message : DeepClone(messages)) {
      if (_server) _server->Receive(message, static_cast<int>(messages.size()));
    }
  }

  void Deliver(const QuarnObject& envelope) {
    // The copy is taken now, but the connection is checked when the worker runs, so a message on
    // its way is lost if the connection drops first.
    PostProcessing(0, [this, copy = DeepClone({envelope}).front()] {
      if (Connected()) RaiseMessageReceived(copy);
    });
  }

  void Close() {
    // Only _open falls. As _started stays, a later Disconnect() by the client reports a second
    // close.
    PostProcessing(0, [this] {
      _open = false;
      RaiseConnectionClosed();
    });
  }

 private:
  const base::Handle<ScriptedBackend> _server;
  const bool _reachable;
  std::atomic<bool> _started = false;
  std::atomic<bool> _open = false;
  std::atomic<bool> _established = false;
};

class ScriptedBackend::Factory final : public Tavro::Quarn::TransportFactory {
 public:
  explicit Factory(ScriptedBackend& server) : _server(server) {}

  std::shared_ptr<Transport> Create(TransportKind kind, std::shared_ptr<QuarnConfig> config,
                                    std::shared_ptr<QuarnAnalyticsTracker> analytics) override {
    // This is settled when the connection is made, so a change to `unreachable` affects later
    // attempts only.
    const bool reachable = _server && !_server->unreachable.contains(kind);
    auto connection =
        std::make_shared<Connection>(_server, reachable, std::move(config), std::move(analytics));
    if (_server) {
      _server->attempts.push_back(kind);
      // Answers go to the newest connection, even when an older one is still alive.
      _server->_connection = connection;
    }
    return connection;
  }

 private:
  const base::Handle<ScriptedBackend> _server;
};

// Lets a client in by two ways: "user.login" is answered directly, and a registration sends the
// same login as a push ahead of its own answer, which carries the new credentials.
ScriptedBackend::ScriptedBackend() {
  const QuarnObject login{{"id", kUserId}, {"name", kUserName}, {"connectionID", kConnectionId}};
  On("user.login", {.data = login});
  Handle("auth.registerAndLogin", [this, login](const Request&) {
    Push("user.login", login);
    return Answer{
        .data = QuarnObject{
            {"id", kUserId}, {"uid", kUid}, {"password", kPassword}, {"registrationDone", true}}};
  });
  Install();
}

void ScriptedBackend::Install() {
  base::Provide<Tavro::Quarn::TransportFactory>(std::make_shared<Factory>(*this));
}

// The addresses only fill the configuration, as Connection opens no sockets.
Tavro::QuarnObject ScriptedBackend::ConfigMap() {
  return {{"client_key", kClientKey},
          {"server_udp_urls", base::List{"127.0.0.1:1"}},
          {"server_urls", base::List{"ws://127.0.0.1:1/"}},
          {"server_http_address", "http://127.0.0.1:1/"}};
}

// The configuration and the switched-off bindings must be in place before Start(), and settling
// gives the login exchange time to finish on the workers.
void ScriptedBackend::LogIn(TestRun& run, Tavro::Quarn::QuarnContext& context) {
  context.Config()->Initialize(ConfigMap());
  context.Auth()->UseDefaultBindings = false;
  context.Communicator()->Start();
  run.Settle();
  if (!context.Communicator()->LoggedIn()) throw std::runtime_error("The client did not log in");
}

void ScriptedBackend::On(const std::string& type, Answer answer) {
  Handle(type, [answer = std::move(answer)](const Request&) { return answer; });
}

void ScriptedBackend::Handle(const std::string& type, Script script) {
  _scripts[type] = std::move(script);
}

void ScriptedBackend::Ignore(const std::string& type) { _scripts.erase(type); }

void ScriptedBackend::Receive(const QuarnObject& envelope, int batchSize) {
  Request request{.type = envelope.SafeGetString("t"),
                  .id = envelope.SafeGetValue<int>("id"),
                  .data = envelope.GetObject("data").value_or(QuarnObject()).Clone(),
                  .envelope = envelope,
                  .batchSize = batchSize};
  // These go from the clone only; the envelope recorded beside it keeps them.
  request.data.Remove("ckey");
  request.data.Remove("debugID");
  // Recording comes before the search for a script, so requests that stay unanswered are listed
  // too, and a script can find its own request there.
  _requests.push_back(request);

  const auto found = _scripts.find(request.type);
  if (found == _scripts.end()) return;
  // A script may replace itself.
  const Script script = found->second;
  if (const auto answer = script(request)) Reply(request, *answer);
}

void ScriptedBackend::Reply(const Request& request, const Answer& answer) {
  // The request's id goes back with the answer, and "data" is left out altogether when there is
  // none.
  QuarnObject envelope{{"t", request.type}, {"errorCode", answer.errorCode}, {"id", request.id}};
  if (answer.data) envelope.Set("data", *answer.data);
  Send(envelope);
}

void ScriptedBackend::Push(const std::string& type, std::optional<QuarnObject> data) {
  // A push is built as an answer to a request that nobody sent, so its id is 0 and its error code
  // "ok".
  Reply(Request{.type = type}, {.data = std::move(data)});
}

void ScriptedBackend::Send(const QuarnObject& envelope) {
  // With no connection alive the message is dropped without notice.
  if (const auto connection = _connection.lock()) connection->Deliver(envelope);
}

void ScriptedBackend::DropConnection() {
  if (const auto connection = _connection.lock()) connection->Close();
}

std::vector<ScriptedBackend::Request> ScriptedBackend::Requests(const std::string& type) const {
  std::vector<Request> requests = _requests;
  std::erase_if(requests, [&](const Request& one) { return !type.empty() && one.type != type; });
  return requests;
}

ScriptedBackend::Request ScriptedBackend::Last(const std::string& type) const {
  const std::vector<Request> requests = Requests(type);
  if (requests.empty()) base::ThrowAbsent("A request of the type " + type);
  return requests.back();
}

std::vector<std::string> ScriptedBackend::Types() const {
  std::vector<std::string> types;
  for (const Request& request : _requests) types.push_back(request.type);
  return types;
}

bool ScriptedBackend::HasConnection() const {
  const auto connection = _connection.lock();
  return connection && connection->Connected();
}

// This decides about coming attempts; an open connection stays until DropConnection().
void ScriptedBackend::SetReachable(bool reachable) {
  unreachable.clear();
  if (!reachable) unreachable = {TransportKind::Kcp, TransportKind::WebSocket, TransportKind::Http};
}

}  // namespace support
