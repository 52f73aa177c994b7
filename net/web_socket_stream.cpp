/*
 * Runs client WebSocket connections, plain or over TLS, on one thread that they share. Calls on a
 * stream are posted to that thread, where the connection acts on them, so its fields need no lock.
 * Opening goes through the TCP connect, the TLS handshake for a secure URL and the HTTP upgrade;
 * after that, reads happen on request and writes one by one from a queue. Each pending operation
 * holds a reference to its connection, which keeps it alive until the completion handler is gone.
 */
#include "net/web_socket_stream.h"

#include <deque>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "base/log.h"
#include "base/runtime.h"
#include "net/trust.h"

namespace net {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;
using Ending = WebSocket::Ending;

// The hint of 1 says that one thread runs the context; others may still post to it. `io` is
// destroyed before `tls`, and with it the handlers and connections that it still holds.
struct WebSocketStream::Loop {
  asio::ssl::context tls{asio::ssl::context::tls_client};
  asio::io_context io{1};
};

class WebSocketStream::Connection {
 public:
  virtual ~Connection() = default;
  virtual void Connect(const std::vector<Endpoint>& endpoints) = 0;
  virtual void ReceiveNext() = 0;
  virtual void Send(base::Bytes message) = 0;
  virtual void Ping() = 0;
  virtual void Close() = 0;
};

namespace {

// Real time. It only bounds how long a socket that nobody listens to any more stays around.
constexpr auto kClosingTime = std::chrono::seconds(5);

struct SocketThread {
  SocketThread() {
    // A TLS connection takes its settings from the context when it is created, so these come
    // first.
    SSL_CTX_set_min_proto_version(loop->tls.native_handle(), TLS1_2_VERSION);
    loop->tls.set_verify_mode(asio::ssl::verify_peer);
    ApplyTrust(loop->tls.native_handle());
    thread = std::thread([&io = loop->io] {
      // Without this guard run() would return whenever nothing is pending. With it, quitting has
      // to call stop() before join().
      const auto work = asio::make_work_guard(io);
      while (!io.stopped()) base::LogFailure([&] { io.run(); });
    });
    base::AtQuit([this] {
      loop->io.stop();
      thread.join();
    });
  }

  std::shared_ptr<WebSocketStream::Loop> loop = std::make_shared<WebSocketStream::Loop>();
  std::thread thread;
};

using TlsSocket = asio::ssl::stream<tcp::socket>;

template <class Socket>
class ConnectionOver final : public WebSocketStream::Connection,
                             public std::enable_shared_from_this<ConnectionOver<Socket>> {
 public:
  using Listener = WebSocketStream::Listener;

  ConnectionOver(Socket socket, WebSocketUrl url, WebSocket::Options options,
                 std::weak_ptr<Listener> listener)
      : _stream(std::move(socket)),
        _url(std::move(url)),
        _options(std::move(options)),
        _listener(std::move(listener)) {}

  void Connect(const std::vector<Endpoint>& endpoints) override {
    if (_phase != Phase::Connecting) return;
    std::vector<tcp::endpoint> candidates;
    for (const Endpoint& endpoint : endpoints) {
      error_code unreadable;
      const auto address = asio::ip::make_address(endpoint.address, unreadable);
      if (!unreadable) candidates.emplace_back(address, endpoint.port);
    }
    // A failure that escaped from here would leave the connection waiting for ever.
    if (candidates.empty()) return Fail("The host has no address");
    asio::async_connect(Tcp(), candidates, Then(&ConnectionOver::OnConnected));
  }

  void ReceiveNext() override {
    // `_reading` stays set until a whole message is in, so a repeated request starts no second
    // read.
    if (_phase != Phase::Open || std::exchange(_reading, true)) return;
    ReadSome();
  }

  void Send(base::Bytes message) override {
    if (_phase != Phase::Open) return;
    _outgoing.push_back(std::move(message));
    // The stream allows one write at a time. A size of 1 means that none was running; otherwise
    // OnWritten() reaches this message in its turn.
    if (_outgoing.size() == 1) WriteNext();
  }

  void Ping() override {
    // A ping asked for while another is being written is dropped, as one pong answers both.
    if (_phase != Phase::Open || std::exchange(_pinging, true)) return;
    _stream.async_ping({}, Then(&ConnectionOver::OnPinged));
  }

  void Close() override {
    if (_phase == Phase::Connecting) return Abort();
    if (_phase != Phase::Open) return;
    BeginClosing();
    // With messages still queued, OnWritten() sends the close after the last of them.
    if (_outgoing.empty()) SendClose({});
  }

 private:
  enum class Phase { Connecting, Open, Closing, Ended };

  tcp::socket& Tcp() { return boost::beast::get_lowest_layer(_stream); }

  // A completion handler that goes on with `next`, or ends the connection on an error.
  auto Then(void (ConnectionOver::*next)()) {
    // Abort() makes pending operations fail, so Fail() can run again after the end, and the
    // listener has to bear repeated reports. Further results, such as byte counts, are ignored.
    return [self = this->shared_from_this(), next](error_code error, auto&&...) {
      if (error) return self->Fail(error.message());
      if (self->_phase != Phase::Ended) (*self.*next)();
    };
  }

  void OnConnected() {
    error_code ignored;
    Tcp().set_option(tcp::no_delay(_options.noDelay), ignored);
    if constexpr (std::same_as<Socket, TlsSocket>) {
      // Has to precede the handshake, which sends the name and checks the certificate.
      if (!ExpectHost()) return Fail("The host name cannot be verified");
      _stream.next_layer().async_handshake(asio::ssl::stream_base::client,
                                           Then(&ConnectionOver::Upgrade));
    } else {
      Upgrade();
    }
  }

  bool ExpectHost() {
    SSL* tls = _stream.next_layer().native_handle();
    const char* host = _url.host.c_str();
    // Succeeds only for an IP address, which the certificate must then list. A name is sent to the
    // server, so that it can choose its certificate, and also set for the check.
    if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), host) == 1) return true;
    return SSL_set_tlsext_host_name(tls, host) == 1 && SSL_set1_host(tls, host) == 1;
  }

  void Upgrade() {
    _stream.async_handshake(_url.authority, _url.target, Then(&ConnectionOver::OnUpgraded));
  }

  void OnUpgraded() {
    _phase = Phase::Open;
    _stream.binary(true);
    _stream.auto_fragment(false);
    _stream.read_message_max(WebSocket::kMaxMessageSize);
    // A plain `this`, because the callback lives inside `_stream`: a shared pointer there would
    // keep the connection alive for ever.
    _stream.control_callback([this](websocket::frame_type type, auto) { OnControlFrame(type); });
    _incoming.reserve(_options.messageBufferSize);
    Tell(&Listener::OnOpened);
  }

  void OnControlFrame(websocket::frame_type type) {
    if (type == websocket::frame_type::pong) Tell(&Listener::OnPong);
    // In the Closing phase the peer's close is not news to the listener, so it is not reported.
    if (type != websocket::frame_type::close || _phase != Phase::Open) return;
    const auto& reason = _stream.reason().reason;
    Tell(&Listener::OnEnded, Ending::ClosedByPeer, std::string(reason.begin(), reason.end()));
    BeginClosing();
    // Left to itself, the stream would echo the peer's status with no description.
    if (_outgoing.empty()) SendClose(_options.closeAnswer);
    // Holds even while a message is being written: the stream then answers by itself, and
    // OnWritten() must not send a second close.
    _closeSent = true;
  }

  void ReadSome() {
    _stream.async_read_some(_incoming, _options.receiveBufferSize, Then(&ConnectionOver::OnRead));
  }

  void OnRead() {
    // With reads of at most 64 KiB, a message of 150 KiB takes at least three, which gather in
    // `_incoming`.
    if (!_stream.is_message_done()) return ReadSome();
    const auto* first = static_cast<const std::uint8_t*>(_incoming.data().data());
    base::Bytes message(first, first + _incoming.size());
    _incoming.clear();
    // Cleared before the report, so that a request made in answer starts a new read.
    _reading = false;
    Tell(&Listener::OnMessage, std::move(message));
  }

  void WriteNext() {
    _stream.async_write(asio::buffer(_outgoing.front()), Then(&ConnectionOver::OnWritten));
  }

  void OnWritten() {
    // The write used these bytes in place, so they had to stay until now.
    _outgoing.pop_front();
    if (!_outgoing.empty()) return WriteNext();
    if (_phase == Phase::Closing) SendClose({});
  }

  void OnPinged() { _pinging = false; }

  // One time limit covers both the messages still queued and the closing handshake. The new phase
  // turns away further sends.
  void BeginClosing() {
    _phase = Phase::Closing;
    _closingTimer.expires_after(kClosingTime);
    _closingTimer.async_wait(Then(&ConnectionOver::Abort));
  }

  void SendClose(const std::string& description) {
    if (std::exchange(_closeSent, true)) return;
    _stream.async_close({websocket::close_code::normal, description}, Then(&ConnectionOver::Abort));
  }

  void Fail(std::string reason) {
    // Failures of the connect, the TLS handshake and the upgrade all fall in the Connecting phase.
    const Ending ending = _phase == Phase::Connecting ? Ending::NeverOpened : Ending::Failed;
    Tell(&Listener::OnEnded, ending, std::move(reason));
    Abort();
  }

  // May run more than once. Closing the socket completes the pending operations with an error,
  // which releases their references to the connection.
  void Abort() {
    _phase = Phase::Ended;
    _closingTimer.cancel();
    error_code ignored;
    Tcp().close(ignored);
  }

  template <class Method, class... Args>
  void Tell(Method method, Args&&... args) {
    if (const auto listener = _listener.lock()) (*listener.*method)(std::forward<Args>(args)...);
  }

  websocket::stream<Socket, /*deflateSupported=*/false> _stream;
  asio::steady_timer _closingTimer{_stream.get_executor()};
  WebSocketUrl _url;
  WebSocket::Options _options;
  // Weak, because the listener owns the stream and through it this connection.
  std::weak_ptr<Listener> _listener;
  boost::beast::flat_buffer _incoming;
  // The first one is being written.
  std::deque<base::Bytes> _outgoing;
  // Moves only forward, though Abort() can skip phases.
  Phase _phase = Phase::Connecting;
  bool _reading = false;
  bool _pinging = false;
  bool _closeSent = false;
};

}  // namespace

WebSocketStream::WebSocketStream(WebSocketUrl url, WebSocket::Options options,
                                 std::weak_ptr<Listener> listener)
    : _loop(base::Slot<SocketThread>().loop) {
  const auto over = [&]<class Socket>(Socket socket) -> std::shared_ptr<Connection> {
    return std::make_shared<ConnectionOver<Socket>>(std::move(socket), std::move(url),
                                                    std::move(options), std::move(listener));
  };
  _connection = url.secure ? over(TlsSocket(_loop->io, _loop->tls)) : over(tcp::socket(_loop->io));
}

// The connection is let go on its own thread.
WebSocketStream::~WebSocketStream() {
  // Posted behind the earlier calls, so that Close() finds the messages sent before it already
  // queued.
  asio::post(_loop->io, [connection = std::move(_connection)] { connection->Close(); });
}

template <class Operation>
void WebSocketStream::Post(Operation operation) {
  // The handler shares the connection, so it outlives the call. `mutable` lets an operation move
  // its message on.
  asio::post(_loop->io, [connection = _connection, operation = std::move(operation)]() mutable {
    operation(*connection);
  });
}

void WebSocketStream::Connect(std::vector<Endpoint> endpoints) {
  Post([endpoints = std::move(endpoints)](Connection& to) { to.Connect(endpoints); });
}

void WebSocketStream::Send(base::Bytes message) {
  Post([message = std::move(message)](Connection& to) mutable { to.Send(std::move(message)); });
}

void WebSocketStream::ReceiveNext() { Post(std::mem_fn(&Connection::ReceiveNext)); }
void WebSocketStream::Ping() { Post(std::mem_fn(&Connection::Ping)); }

}  // namespace net
