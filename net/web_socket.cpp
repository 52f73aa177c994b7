/*
 * Joins the owner's calls to a stream that works on another thread, and turns the stream's events
 * into handler calls on a serial queue. The constructor parses the URL and looks up the host; the
 * endpoints found go to the stream, which reports back to the shared state. A mutex there orders
 * the opening, the end and the waiting pings. The first end reported counts, and later ones are
 * dropped.
 */
#include "net/web_socket.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

#include "base/event.h"
#include "base/serial_queue.h"
#include "base/text.h"
#include "net/web_socket_stream.h"

namespace net {
namespace {

// After the scheme, "host:8080?x=1" gives the authority "host:8080", the target "/?x=1", the host
// "host" and the port 8080.
std::optional<WebSocketUrl> ParseUrl(std::string_view text) {
  constexpr auto kNowhere = std::string_view::npos;
  if (std::ranges::any_of(text, [](unsigned char c) { return c <= ' '; })) return std::nullopt;
  const std::size_t schemeEnd = text.find("://");
  const std::string scheme = base::ToLower(text.substr(0, schemeEnd));
  if (schemeEnd == kNowhere || (scheme != "ws" && scheme != "wss")) return std::nullopt;
  text = text.substr(schemeEnd + 3);
  text = text.substr(0, text.find('#'));

  WebSocketUrl url{.secure = scheme == "wss"};
  url.authority = text.substr(0, text.find_first_of("/?"));
  url.target = text.substr(url.authority.size());
  if (!url.target.starts_with('/')) url.target.insert(0, "/");

  std::string_view host = url.authority;
  std::optional<std::uint16_t> port = url.secure ? 443 : 80;
  // A bracketed IPv6 address has colons of its own, so the last colon starts a port only when no
  // bracket ends the text. A port that does not parse leaves `port` empty, and the URL is refused.
  if (const std::size_t colon = host.rfind(':'); colon != kNowhere && !host.ends_with(']')) {
    port = base::ParseInteger<std::uint16_t>(host.substr(colon + 1));
    host = host.substr(0, colon);
  }
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  if (host.empty() || !port) return std::nullopt;
  url.host = host;
  url.port = *port;
  return url;
}

}  // namespace

struct WebSocket::State final : WebSocketStream::Listener, std::enable_shared_from_this<State> {
  struct PendingPing {
    std::uint64_t number;
    std::function<void(bool)> done;
    base::Timer timeOut;
  };

  void OnResolved(std::vector<Endpoint> endpoints) {
    if (endpoints.empty()) return OnEnded(Ending::NeverOpened, "The host name does not resolve");
    stream->Connect(std::move(endpoints));
  }

  void OnOpened() override {
    const std::lock_guard lock(mutex);
    if (ended) return;
    // Set before the handler is posted, so that the handler can already send and ask for a
    // message.
    open = true;
    Deliver(handlers.opened);
    connecting.reset();
  }

  void OnMessage(base::Bytes message) override {
    const std::lock_guard lock(mutex);
    if (!ended) Deliver(handlers.message, std::move(message));
  }

  void OnPong() override {
    const std::lock_guard lock(mutex);
    // One pong answers every waiting ping, since overlapping pings may leave as one frame.
    FinishPings(lastPing, true);
  }

  void OnEnded(Ending ending, std::string reason) override {
    const std::lock_guard lock(mutex);
    // After a peer's close, operations that were still pending can fail and report an end again.
    if (std::exchange(ended, true)) return;
    open = false;
    FinishPings(lastPing, false);
    Deliver(handlers.closed, ending, std::move(reason));
    connecting.reset();
  }

  // The caller holds the mutex. Numbers rise from front to back: with 3, 4 and 5 waiting, an
  // `upTo` of 4 answers 3 and 4 and leaves 5.
  void FinishPings(std::uint64_t upTo, bool pong) {
    for (; !pings.empty() && pings.front().number <= upTo; pings.pop_front()) {
      Deliver(std::move(pings.front().done), pong);
    }
  }

  template <class Handler, class... Args>
  void Deliver(Handler handler, Args... args) {
    if (!handler) return;
    // A queued call does not prolong the state's life. A running one does, so its handler may
    // destroy the WebSocket.
    deliveries.Post([state = weak_from_this(), handler = std::move(handler),
                     ... args = std::move(args)]() mutable {
      const auto alive = state.lock();
      if (alive && !alive->abandoned) handler(std::move(args)...);
    });
  }

  // These are set before anything can call back. A malformed URL leaves no stream.
  Handlers handlers;
  std::optional<WebSocketStream> stream;

  base::SerialQueue deliveries;
  std::atomic<bool> open = false;
  std::atomic<bool> abandoned = false;

  // Guards the rest.
  std::mutex mutex;
  NameLookup lookup;
  std::optional<base::Activity> connecting{std::in_place};
  bool ended = false;
  std::deque<PendingPing> pings;
  std::uint64_t lastPing = 0;
};

WebSocket::WebSocket(std::string_view url, Options options, Handlers handlers)
    : _state(std::make_shared<State>()) {
  _state->handlers = std::move(handlers);
  const std::optional<WebSocketUrl> parsed = ParseUrl(url);
  if (!parsed) {
    _state->OnEnded(Ending::NeverOpened, "Not a ws or wss URL");
    return;
  }
  // The stream must exist before the lookup starts, as OnResolved() uses it.
  _state->stream.emplace(*parsed, std::move(options), _state);
  _state->lookup =
      NameLookup(parsed->host, parsed->port,
                 base::Delegate<std::vector<Endpoint>>(_state.get(), &State::OnResolved));
}

WebSocket::~WebSocket() { _state->abandoned = true; }

bool WebSocket::IsOpen() const { return _state->open; }

void WebSocket::ReceiveNext() {
  if (IsOpen()) _state->stream->ReceiveNext();
}

void WebSocket::Send(base::Bytes message) {
  if (IsOpen()) _state->stream->Send(std::move(message));
}

void WebSocket::Ping(std::function<void(bool)> done) {
  State* state = _state.get();
  const std::lock_guard lock(state->mutex);
  // Checked under the mutex, so that OnEnded() either finds this ping in the queue or has already
  // cleared `open`.
  if (!IsOpen()) return state->Deliver(std::move(done), false);
  const std::uint64_t number = ++state->lastPing;
  const base::Delegate<> giveUp(state, [state, number] {
    const std::lock_guard lock(state->mutex);
    state->FinishPings(number, false);
  });
  state->pings.push_back(
      {number, std::move(done), base::Timer::After(kPongWait, giveUp, base::Thread::Worker)});
  state->stream->Ping();
}

}  // namespace net
