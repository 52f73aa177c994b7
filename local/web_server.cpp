#include "local/web_server.h"

#include <deque>
#include <optional>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <fcntl.h>

#include "backend/core/message/wire.h"
#include "base/byte_order.h"
#include "local/backend.h"
#include "local/certificate.h"
#include "local/loop_internal.h"

namespace local {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace Wire = Tavro::Quarn::Wire;
using namespace std::chrono_literals;
using asio::ip::tcp;
using boost::system::error_code;
using TlsSocket = asio::ssl::stream<tcp::socket>;

// These are real time: they only free the sockets of peers that have stalled.
constexpr auto kLongestStall = 30s;
constexpr auto kAcceptPause = 100ms;

constexpr std::size_t kMostUnsentBytes = 32 << 20;

// One peer. It lives for as long as an operation of its socket is under way.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  explicit Connection(const tcp::socket::executor_type& executor) : _deadline(executor) {}
  virtual ~Connection() = default;

  virtual void Start() = 0;

  void Close() {
    error_code ignored;
    Tcp().close(ignored);
  }

 protected:
  virtual tcp::socket& Tcp() = 0;

  // A completion handler that goes on with `next`, unless the connection has failed or is closed.
  template <class Derived>
  auto Then(void (Derived::*next)()) {
    return [self = shared_from_this(), next](error_code error, auto&&...) {
      if (error || !self->Tcp().is_open()) return self->Close();
      (static_cast<Derived&>(*self).*next)();
    };
  }

  void RestartDeadline() {
    _deadline.expires_after(kLongestStall);
    _deadline.async_wait([connection = weak_from_this()](error_code cancelled) {
      if (const auto self = connection.lock(); self && !cancelled) self->Close();
    });
  }
  void CancelDeadline() { _deadline.cancel(); }

 private:
  asio::steady_timer _deadline;
};

template <class Socket>
class HttpConnection final : public Connection {
 public:
  HttpConnection(Socket socket, Site site)
      : Connection(socket.get_executor()), _socket(std::move(socket)), _site(std::move(site)) {}

  void Start() override {
    if constexpr (std::same_as<Socket, TlsSocket>) {
      RestartDeadline();
      _socket.async_handshake(asio::ssl::stream_base::server, Then(&HttpConnection::Read));
    } else {
      Read();
    }
  }

 private:
  tcp::socket& Tcp() override { return boost::beast::get_lowest_layer(_socket); }

  void Read() {
    RestartDeadline();
    _parser.emplace().body_limit(kMaxRequestSize);
    http::async_read(_socket, _buffer, *_parser, Then(&HttpConnection::Answer));
  }

  void Answer() {
    http::request<http::string_body> request = _parser->release();
    const std::string_view target(request.target().data(), request.target().size());
    WebResponse answer{.status = 400};
    bool keepAlive = false;
    try {
      answer = _site({.method = std::string(request.method_string()),
                      .path = std::string(target.substr(0, target.find('?'))),
                      .authorization = std::string(request[http::field::authorization]),
                      .body = std::move(request.body())});
      keepAlive = request.keep_alive();
    } catch (const base::FormatError&) {
      // The status says it all.
    }

    _response = {static_cast<http::status>(answer.status), request.version()};
    if (!answer.contentType.empty()) _response.set(http::field::content_type, answer.contentType);
    _response.keep_alive(keepAlive);
    _response.content_length(answer.body.size());
    if (request.method() != http::verb::head) _response.body() = std::move(answer.body);
    http::async_write(_socket, _response, Then(&HttpConnection::OnAnswered));
  }

  void OnAnswered() { std::exchange(_response, {}).keep_alive() ? Read() : Close(); }

  Socket _socket;
  Site _site;
  boost::beast::flat_buffer _buffer;
  std::optional<http::request_parser<http::string_body>> _parser;
  http::response<http::string_body> _response;
};

class WebSocketConnection final : public Connection {
 public:
  WebSocketConnection(TlsSocket socket, Backend& backend)
      : Connection(socket.get_executor()), _stream(std::move(socket)), _backend(backend) {
    _stream.binary(true);
    _stream.auto_fragment(false);
    _stream.read_message_max(kMaxRequestSize);
    _session->send = [this](const QuarnObject& message) { Send(message); };
  }

  void Start() override {
    RestartDeadline();
    _stream.next_layer().async_handshake(asio::ssl::stream_base::server,
                                         Then(&WebSocketConnection::Upgrade));
  }

 private:
  tcp::socket& Tcp() override { return boost::beast::get_lowest_layer(_stream); }

  void Upgrade() { _stream.async_accept(Then(&WebSocketConnection::OnUpgraded)); }

  // On loopback a peer that dies closes its socket, so silence is no reason to drop one.
  void OnUpgraded() {
    CancelDeadline();
    Read();
  }

  void Read() { _stream.async_read(_incoming, Then(&WebSocketConnection::OnFrame)); }

  void OnFrame() {
    const base::ByteView frame(static_cast<const std::uint8_t*>(_incoming.data().data()),
                               _incoming.size());
    try {
      if (base::StartsWith(frame, Wire::kBatchHeader)) {
        for (const auto item : SplitBatch(frame.subspan(Wire::kBatchHeader.size()))) Handle(item);
      } else {
        Handle(frame);
      }
    } catch (const base::FormatError&) {
      return Close();
    }
    _incoming.clear();
    Read();
  }

  void Handle(base::ByteView item) {
    if (!Tcp().is_open()) return;
    const bool compressed = base::StartsWith(item, Wire::kCompressedHeader);
    if (compressed) item = item.subspan(Wire::kCompressedHeader.size());
    _backend.Handle(_session, Unpack(item, compressed));
  }

  void Send(const QuarnObject& message) {
    if (_unsentBytes > kMostUnsentBytes) return Close();
    const auto [payload, compressed] = Pack(message, *_session);
    base::Bytes& frame = _outgoing.emplace_back();
    if (compressed) base::Append(frame, Wire::kCompressedHeader);
    base::Append(frame, payload);
    _unsentBytes += frame.size();
    if (_outgoing.size() == 1) WriteNext();
  }

  void WriteNext() {
    _stream.async_write(asio::buffer(_outgoing.front()), Then(&WebSocketConnection::OnWritten));
  }

  void OnWritten() {
    _unsentBytes -= _outgoing.front().size();
    _outgoing.pop_front();
    if (!_outgoing.empty()) WriteNext();
  }

  boost::beast::websocket::stream<TlsSocket, /*deflateSupported=*/false> _stream;
  Backend& _backend;
  const std::shared_ptr<Session> _session = std::make_shared<Session>();
  boost::beast::flat_buffer _incoming;
  // The first one is being written.
  std::deque<base::Bytes> _outgoing;
  std::size_t _unsentBytes = 0;
};

class TcpServer final : public Server {
 public:
  using Connect = std::function<std::shared_ptr<Connection>(tcp::socket)>;

  TcpServer(Loop& loop, std::uint16_t port, Connect connect)
      : _acceptor(loop.io, {asio::ip::make_address(kLoopback), port}),
        _pause(loop.io),
        _connect(std::move(connect)) {
    KeepFromChildren(_acceptor.native_handle());
    Accept();
  }

  ~TcpServer() override {
    for (const auto& entry : _connections) {
      if (const auto connection = entry.lock()) connection->Close();
    }
  }

  std::uint16_t Port() const override { return _acceptor.local_endpoint().port(); }

 private:
  void Accept() {
    _acceptor.async_accept(
        [this, alive = std::weak_ptr(_alive)](error_code error, tcp::socket socket) {
          if (alive.expired()) return;
          if (error) return AcceptLater();
          Accept();
          Admit(std::move(socket));
        });
  }

  // An error, such as a lack of descriptors, would only come again at once.
  void AcceptLater() {
    _pause.expires_after(kAcceptPause);
    _pause.async_wait([this, alive = std::weak_ptr(_alive)](error_code) {
      if (!alive.expired()) Accept();
    });
  }

  void Admit(tcp::socket socket) {
    std::erase_if(_connections, std::mem_fn(&std::weak_ptr<Connection>::expired));
    if (_connections.size() >= kMaxPeers) return;
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    KeepFromChildren(socket.native_handle());
    const std::shared_ptr<Connection> connection = _connect(std::move(socket));
    _connections.push_back(connection);
    connection->Start();
  }

  // A browser that the game starts would otherwise hold on to the ports.
  static void KeepFromChildren(int descriptor) { fcntl(descriptor, F_SETFD, FD_CLOEXEC); }

  tcp::acceptor _acceptor;
  asio::steady_timer _pause;
  Connect _connect;
  std::vector<std::weak_ptr<Connection>> _connections;
  // For the handlers that are called after the server is gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>();
};

}  // namespace

// Each TLS socket holds a reference of its own to the context.
class TlsContext {
 public:
  explicit TlsContext(const Certificate& certificate) {
    SSL_CTX_set_min_proto_version(ssl.native_handle(), TLS1_2_VERSION);
    ssl.use_certificate_chain_file(certificate.File());
    ssl.use_private_key_file(certificate.KeyFile(), asio::ssl::context::pem);
  }

  asio::ssl::context ssl{asio::ssl::context::tls_server};
};

std::shared_ptr<TlsContext> MakeTlsContext(const Certificate& certificate) {
  return std::make_shared<TlsContext>(certificate);
}

std::unique_ptr<Server> ListenForHttp(Loop& loop, std::uint16_t port, Site site) {
  return std::make_unique<TcpServer>(loop, port, [site = std::move(site)](tcp::socket socket) {
    return std::make_shared<HttpConnection<tcp::socket>>(std::move(socket), site);
  });
}

std::unique_ptr<Server> ListenForHttps(Loop& loop, std::uint16_t port,
                                       std::shared_ptr<TlsContext> tls, Site site) {
  return std::make_unique<TcpServer>(
      loop, port, [site = std::move(site), tls = std::move(tls)](tcp::socket socket) {
        return std::make_shared<HttpConnection<TlsSocket>>(TlsSocket(std::move(socket), tls->ssl),
                                                           site);
      });
}

std::unique_ptr<Server> ListenForWebSockets(Loop& loop, std::uint16_t port,
                                            std::shared_ptr<TlsContext> tls, Backend& backend) {
  return std::make_unique<TcpServer>(loop, port,
                                     [&backend, tls = std::move(tls)](tcp::socket socket) {
                                       return std::make_shared<WebSocketConnection>(
                                           TlsSocket(std::move(socket), tls->ssl), backend);
                                     });
}

}  // namespace local
