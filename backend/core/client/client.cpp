#include "backend/core/client/client.h"

#include <utility>

#include "backend/core/config/vocabulary.h"
#include "backend/core/transport/transport.h"
#include "backend/core/transport/web_socket_transport.h"
#include "base/log.h"
#include "base/text.h"

namespace Tavro::Quarn {
namespace {

using Tavro::Logging::LogLevel;

void SetInData(QuarnObject& message, std::string_view key, std::string value) {
  QuarnObject data = message.GetObject("data").value_or(QuarnObject());
  data.Set(key, std::move(value));
  message.Set("data", data);
}

}  // namespace

QuarnClient::QuarnClient(std::shared_ptr<QuarnConfig> config)
    : _config(std::move(config)),
      _analytics(QuarnServices::Analytics()->GetTracker(
          base::Require(_config, "The backend configuration").ContextId())),
      _mainThreadRunner(QuarnServices::MainThreadRunner()),
      _logger(QuarnServices::LogService()->GetLogger("QuarnClient")),
      _responseMonitor(_analytics, _logger) {}

QuarnClient::~QuarnClient() {
  if (!_transport) return;
  _transport->SetHandlers({});
  base::LogFailure([this] { _transport->Dispose(); });
}

bool QuarnClient::Connected() const { return _transport && _transport->Connected(); }

base::Duration QuarnClient::CurrentRequestElapsed() const {
  return _lastSendTime ? _serverReaction.value_or(base::Now() - *_lastSendTime) : base::Duration{};
}

void QuarnClient::Connect() {
  const auto self = shared_from_this();
  _transportsToTry.clear();
  if (_config->CheckUdpAvailable()) _transportsToTry.push_back(TransportKind::Kcp);
  if (_config->CheckWebSocketAvailable()) _transportsToTry.push_back(TransportKind::WebSocket);
  if (_config->CheckHttpAvailable()) _transportsToTry.push_back(TransportKind::Http);
  StartNextTransport();
}

bool QuarnClient::StartNextTransport() {
  if (_transportsToTry.empty()) return false;
  const TransportKind kind = _transportsToTry.front();
  _transportsToTry.pop_front();
  StartTransport(kind);
  return true;
}

void QuarnClient::StartTransport(TransportKind kind) {
  if (_transport && _transport->Started()) return;
  DropTransport();
  const auto transport = base::Slot<TransportFactory>().Create(kind, _config, _analytics);
  _transport = transport;
  _transportKind = kind;
  _transportStartTime = base::Now();
  Listen(transport);
  transport->Connect();
}

void QuarnClient::Listen(const std::shared_ptr<Transport>& transport) {
  // The client is taken hold of on the main thread only, so that it never dies on another. A report
  // may get there after its transport has been given up.
  const auto report = [runner = _mainThreadRunner, client = weak_from_this(),
                       source = std::weak_ptr(transport)](const auto& handle) {
    const base::Duration time = base::Now();
    runner->RunInMainThread([&] {
      const auto self = client.lock();
      if (!self || !self->_transport || self->_transport != source.lock()) return;
      base::LogFailure([&] { handle(*self, time); });
    });
  };

  transport->SetHandlers({
      .ConnectionOpenedHandler =
          [report](Transport&) { report(std::mem_fn(&QuarnClient::OnTransportConnectionOpened)); },
      .ConnectionClosedHandler =
          [report](Transport&) {
            report([](QuarnClient& self, base::Duration) { self.OnTransportConnectionClosed(); });
          },
      .MessageReceivedHandler =
          [report](const std::optional<QuarnObject>& message) {
            if (!message) return;
            report([&](QuarnClient& self, base::Duration time) {
              self.ProcessMessage(*message, time);
            });
          },
  });
}

void QuarnClient::OnTransportConnectionOpened(base::Duration time) {
  const base::Duration elapsed = time - _transportStartTime;
  if (_transportKind == TransportKind::Kcp) _analytics->SetUdpConnectionTime(elapsed);
  _analytics->SetConnectionEstablishmentTime(elapsed);
  try {
    ConnectionOpened.Raise();
  } catch (...) {
    ReportSubscriberFailure("", "ConnectionOpened");
  }
}

void QuarnClient::OnTransportConnectionClosed() {
  const auto closed = _transport;
  const bool wasEstablished = closed->ConnectionEstablished();
  if (_transportKind == TransportKind::Kcp) base::LogFailure([&] { UdpConnectionFailed.Raise(); });
  if (_transport != closed) return;

  // Dropped first: a transport that has failed may still call itself started.
  DropTransport();
  if (wasEstablished || !StartNextTransport()) Disconnect();
}

void QuarnClient::Disconnect() {
  const auto self = shared_from_this();
  // A KCP transport reports its end also when it is asked to close.
  const bool closesKcp =
      _transport && _transportKind == TransportKind::Kcp && _transport->Started();
  DropTransport();
  if (closesKcp) base::LogFailure([&] { UdpConnectionFailed.Raise(); });
  try {
    ConnectionClosed.Raise();
  } catch (...) {
    ReportSubscriberFailure("", "ConnectionClosed");
  }
}

void QuarnClient::DropTransport() {
  _loggedIn = false;
  _connectionId = "";
  _analytics->SetPingTime({});
  _analytics->SetServerReaction({});
  _responseMonitor.Stop();
  // No longer current while it closes, so that one end is not handled as two.
  if (const auto transport = std::exchange(_transport, nullptr)) transport->Dispose();
}

int QuarnClient::SendRequest(const std::string& messageType,
                             const std::optional<QuarnObject>& data) {
  QuarnObject message{{"t", messageType}};
  if (data) message.Set("data", *data);
  return SendRequest(std::move(message));
}

int QuarnClient::SendRequest(QuarnObject message) {
  if (!Connected()) return 0;
  const auto self = shared_from_this();
  const int id = ++_requestId;
  message.Set("id", id);
  if (!_loggedIn && _batchedRequests.empty()) SetInData(message, "ckey", _config->ClientKey());
  if (std::string debugId = _config->DebugId(); !debugId.empty()) {
    SetInData(message, "debugID", std::move(debugId));
  }

  if (_batchMode) {
    _batchedRequests.push_back(std::move(message));
    if (_batchedRequests.size() >= MAX_BATCH_SIZE) FlushBatchedRequests();
  } else {
    DoSendRequest(message);
  }
  return id;
}

void QuarnClient::DoSendRequest(const QuarnObject& message) {
  if (!Connected()) return;
  if (_logger->IsEnabled(LogLevel::Trace)) {
    _logger->Trace("SendRequest - {0}", MaskCredentials(message).ToJSONString());
  }
  _lastSendTime = base::Now();
  _serverReaction.reset();
  _responseMonitor.Add(message.SafeGetValue<int>("id"), message.SafeGetString("t"));
  std::shared_ptr(_transport)->SendMessage(message);
}

void QuarnClient::FlushBatchedRequests() {
  const std::vector<QuarnObject> messages = std::exchange(_batchedRequests, {});
  if (messages.empty()) return;
  if (messages.size() == 1) return DoSendRequest(messages.front());

  if (_logger->IsEnabled(LogLevel::Trace)) {
    for (const QuarnObject& message : messages) {
      _logger->Trace("Request batched - {0}", MaskCredentials(message).ToJSONString());
    }
  }
  if (!Connected()) return;
  _logger->Trace("DoSendBatch - {0} items", messages.size());
  std::shared_ptr(_transport)->SendBatch(messages);
}

void QuarnClient::SetBatchMode(bool batchMode) {
  if (std::exchange(_batchMode, batchMode) == batchMode) return;
  const auto self = shared_from_this();
  if (!batchMode) FlushBatchedRequests();
  _logger->Trace("BatchMode = {0}", base::BoolText(batchMode));
}

void QuarnClient::ProcessMessage(const QuarnObject& message, base::Duration time) {
  if (_lastSendTime) {
    // A message that arrived before the send, and has waited since, is no reaction to it.
    if (!_serverReaction && time >= *_lastSendTime) _serverReaction = time - *_lastSendTime;
    if (_serverReaction) _analytics->SetServerReaction(*_serverReaction);
  }

  const std::string type = message.SafeGetString("t");
  const std::string errorCode = message.SafeGetString("errorCode");
  const int id = message.SafeGetValue<int>("id");
  const std::optional<QuarnObject> data = message.GetObject("data");

  _responseMonitor.Remove(id, type);
  if (_logger->IsEnabled(LogLevel::Trace)) {
    _logger->Trace("{0}{1} - {2} {3} {4}", MessageLogPrefix(), id, type, errorCode,
                   data ? MaskCredentials(*data).ToGeneralJSONString() : "");
  }
  if (!_loggedIn && type == QuarnMessageTypes::USER_LOGIN) ProcessLoginResponse(errorCode, data);
  InvokeMessageReceived(type, errorCode, data, id);
}

void QuarnClient::ProcessLoginResponse(const std::string& errorCode,
                                       const std::optional<QuarnObject>& data) {
  const bool succeeded =
      errorCode == QuarnErrorCodes::OK || errorCode == QuarnErrorCodes::ALREADY_LOGGED_IN;
  _logger->Trace("{0}Login {1}", MessageLogPrefix(), succeeded ? "Succeeded" : "Failed");
  if (succeeded) {
    _loggedIn = true;
    if (auto* webSocket = dynamic_cast<WebSocketTransport*>(_transport.get())) {
      webSocket->SetLoggedIn(true);
    }
    _connectionId = data ? data->SafeGetString("connectionID") : "";
  }
  try {
    succeeded ? LoginSucceeded.Raise() : LoginFailed.Raise(errorCode);
  } catch (...) {
    ReportSubscriberFailure(MessageLogPrefix(), succeeded ? "LoginSucceeded" : "LoginFailed");
  }
}

void QuarnClient::InvokeMessageReceived(const std::string& messageType,
                                        const std::string& errorCode,
                                        const std::optional<QuarnObject>& data, int requestId) {
  if (MessageReceived.Empty()) {
    return _logger->Trace("{0}no MessageReceived listeners", MessageLogPrefix());
  }
  try {
    MessageReceived.Raise(messageType, errorCode, data, requestId);
  } catch (...) {
    ReportSubscriberFailure(MessageLogPrefix() + messageType + " - ", "MessageReceived",
                            base::Map{{"messageType", messageType}, {"errorCode", errorCode}});
  }
}

void QuarnClient::ReportSubscriberFailure(std::string_view logPrefix, std::string_view eventName,
                                          std::optional<base::Map> properties) {
  const std::exception_ptr error = std::current_exception();
  const std::string name = fmt::format("{0} invocation error", eventName);
  _logger->Trace("{0}{1}: {2}", logPrefix, name, base::Describe(error));
  _analytics->TrackError(name, error, std::move(properties));
}

std::string QuarnClient::MessageLogPrefix() const {
  return fmt::format("[{0}] ProcessMessage - ", _connectionId.value_or(""));
}

}  // namespace Tavro::Quarn
