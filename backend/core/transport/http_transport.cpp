#include "backend/core/transport/http_transport.h"

#include <algorithm>
#include <cctype>

#include "backend/core/config/config.h"
#include "base/event.h"
#include "base/text.h"

namespace Tavro::Quarn {
namespace {

constexpr int kHeartbeatId = -1;
constexpr int kBatchId = -100;
constexpr int kTooManyRequests = 429;

// A message type is one segment of the path, whatever it holds. As "." the type would name the
// endpoint itself and as ".." the folder above it, so their dots are escaped too.
std::string PathSegment(std::string_view type) {
  const bool dotSegment = type == "." || type == "..";
  std::string segment;
  for (const char c : type) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain =
        (byte < 0x80 && std::isalnum(byte)) || (base::Contains("-._~", {&c, 1}) && !dotSegment);
    segment += plain ? std::string(1, c) : fmt::format("%{0:02X}", byte);
  }
  return segment;
}

// The reader's error quotes the body, credentials and all, so it goes no further.
std::optional<QuarnObject> ParseBody(base::ByteView body) {
  try {
    return QuarnObject::FromJSONString(base::AsText(body));
  } catch (const base::FormatError&) {
    return std::nullopt;
  }
}

}  // namespace

HttpTransport::HttpTransport(std::shared_ptr<QuarnConfig> config,
                             std::shared_ptr<QuarnAnalyticsTracker> analytics)
    : Transport(std::move(config), std::move(analytics), "HttpTransport") {}

void HttpTransport::Connect() {
  const auto self = shared_from_this();
  {
    const std::lock_guard lock(_lock);
    if (Connected()) return;
    _baseUrl = GetBaseUrl();
    _connected = true;
    _connectionEstablished = true;
  }
  _logger->Trace("OnClientConnected");
  RaiseConnectionOpened();
  StartHeartbeat();
}

std::string HttpTransport::GetBaseUrl() const {
  std::string url(base::Trim(_config->GetHttpAddress()));
  if (!url.ends_with('/')) url += '/';
  return url.append(API_PATH);
}

void HttpTransport::Disconnect() {
  const auto self = shared_from_this();
  {
    const std::lock_guard lock(_lock);
    if (!_connected.exchange(false)) return;
    _authToken.reset();
    _heartbeat.Cancel();
  }
  RaiseConnectionClosed();
  // The handler may have connected again.
  _connectionEstablished = Connected();
}

void HttpTransport::StartHeartbeat() {
  const base::Duration interval = _config->HttpHeartbeatInterval();
  const std::lock_guard lock(_lock);
  _heartbeat.Cancel();
  if (!Connected() || interval < std::chrono::seconds(1)) return;
  const base::Delegate<> beat(this, [this] {
    if (Connected()) SendMessage({{"t", "server.ping"}, {"id", kHeartbeatId}});
  });
  _heartbeat = base::Timer::Every(interval, beat, base::Thread::Worker);
}

void HttpTransport::SendBatch(const std::vector<QuarnObject>& messages) {
  if (messages.size() == 1) return SendMessage(messages.front());
  SendMessage({{"t", "server.batch"},
               {"id", kBatchId},
               {"data", base::Map{{"list", base::List::Of(messages)}}}});
}

void HttpTransport::SendMessage(const QuarnObject& message) {
  const std::string type = message.SafeGetString("t");
  net::HttpRequest request{.method = "POST",
                           .headers = {{"Content-Type", "application/json"}},
                           .body = message.ToGeneralJSONString()};

  const std::lock_guard lock(_lock);
  request.url = _baseUrl + PathSegment(type);
  if (_authToken) request.headers.emplace_back("Authorization", "Bearer " + *_authToken);
  if (_logger->IsEnabled(Tavro::Logging::LogLevel::Trace)) {
    _logger->Trace("<<< request ({0}) - {1}", request.url,
                   MaskCredentials(message).ToGeneralJSONString());
  }

  const std::uint64_t call = ++_lastCall;
  const base::Delegate<net::HttpResponse> done(
      this, [this, call, type, onMainThread = base::IsMainThread()](net::HttpResponse& response) {
        const std::size_t size = response.body.size();
        PostProcessing(size, [this, type, onMainThread, response = std::move(response)] {
          OnResponse(type, response, onMainThread);
        });
        const std::lock_guard lock(_lock);
        _calls.erase(call);
      });
  _calls.emplace(call, net::HttpCall(std::move(request), done));
}

void HttpTransport::OnResponse(const std::string& type, const net::HttpResponse& response,
                               bool onMainThread) {
  if (!response.Succeeded() && response.outcome != net::HttpOutcome::ProtocolError) {
    _logger->Error("{0}", response.error);
    return;
  }
  const std::optional<QuarnObject> message = ParseBody(response.body);
  if (_logger->IsEnabled(Tavro::Logging::LogLevel::Trace)) {
    _logger->Trace(">>> response {0} ({1} {2}) {3}", type, response.status,
                   net::StatusName(response.status),
                   message ? MaskCredentials(*message).ToGeneralJSONString()
                           : fmt::format("({0} bytes, no JSON object)", response.body.size()));
  }
  if (response.Succeeded()) {
    if (message) ProcessMessage(*message, onMainThread);
  } else if (response.status != kTooManyRequests) {
    onMainThread ? void(base::RunOnMain([this] { Disconnect(); })) : Disconnect();
  }
}

void HttpTransport::ProcessMessage(const QuarnObject& message, bool onMainThread) {
  const base::List answers = message.SafeGetString("t") == "server.responses"
                                 ? message.SafeGetValue<base::List>("data")
                                 : base::List{message};
  for (const base::Value& element : answers) {
    const auto answer = base::TryConvert<QuarnObject>(element);
    if (!answer) continue;
    // Also inside a list: that is how a registration or a batch brings its login answer.
    ExtractAuthToken(*answer);
    RaiseMessageReceived(answer, onMainThread);
  }
}

void HttpTransport::ExtractAuthToken(const QuarnObject& message) {
  const auto* token = message["token"].If<std::string>();
  if (!token || message.SafeGetString("t") != "user.login") return;
  // A line break in it would let the server write other headers.
  if (std::ranges::any_of(*token, [](unsigned char c) { return c < ' '; })) return;
  const std::lock_guard lock(_lock);
  _authToken = *token;
}

}  // namespace Tavro::Quarn
