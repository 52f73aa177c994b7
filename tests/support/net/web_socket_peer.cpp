/*
 * Runs a WebSocket server on one thread of its own: Accept takes a connection, completes the
 * handshake and starts a Read that renews itself. The sessions and their outgoing queues belong to
 * that thread, so Send, Close and Reset post their work to it instead of touching them. What the
 * test reads back, namely messages, the connection count and the close answer, is guarded by the
 * mutex. A session lives as long as a pending operation or `latest` holds it.
 */
#include "tests/support/net/web_socket_peer.h"

#include <deque>
#include <mutex>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/core.h>

namespace support {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using asio::ip::tcp;
using boost::system::error_code;

struct WebSocketPeer::Server {
  explicit Server(Options options) : options(options) {}

  struct Session {
    explicit Session(tcp::socket socket) : stream(std::move(socket)) {}

    websocket::stream<tcp::socket> stream;
    boost::beast::flat_buffer buffer;
    std::deque<base::Bytes> outgoing;
  };

  void Accept() {
    acceptor.async_accept([this](error_code error, tcp::socket socket) {
      if (error) return;
      if (!options.opens) {
        // Destroying the socket would close it, and the client would see a disconnection instead
        // of a handshake that never ends.
        held.push_back(std::move(socket));
        return Accept();
      }
      auto session = std::make_shared<Session>(std::move(socket));
      session->stream.binary(true);
      // Raises Beast's default of 16 MiB for one message to 64 MiB.
      session->stream.read_message_max(64 << 20);
      session->stream.async_accept([this, session](error_code failed) {
        if (failed) return;
        {
          const std::lock_guard lock(mutex);
          ++connections;
        }
        // Runs in the same handler as the count above. A test that sees the new count and then
        // calls Send posts behind this handler, so its message finds this session.
        latest = session;
        // Beast handles control frames inside a read, so it is this pending read that answers
        // pings.
        if (options.reads) Read(session);
      });
      // Does not wait for the handshake just started, so a slow client does not hold up the next
      // one.
      Accept();
    });
  }

  void Read(const std::shared_ptr<Session>& session) {
    session->stream.async_read(session->buffer, [this, session](error_code error, std::size_t) {
      if (error) return;
      // A flat_buffer is one contiguous block, so the message can be copied as a plain range of
      // pointers.
      const auto* first = static_cast<const std::uint8_t*>(session->buffer.data().data());
      {
        const std::lock_guard lock(mutex);
        messages.emplace_back(first, first + session->buffer.size());
      }
      // async_read appends to the buffer; without this the next message would begin with the bytes
      // of this one.
      session->buffer.clear();
      Read(session);
    });
  }

  // Beast allows one write at a time on a stream, so each write starts the next when it completes.
  // The message stays at the front of the queue until then, because the buffer only refers to it;
  // adding to the back of a deque does not move it.
  void Write(const std::shared_ptr<Session>& session) {
    session->stream.async_write(asio::buffer(session->outgoing.front()),
                                [this, session](error_code error, std::size_t) {
                                  if (error) return;
                                  session->outgoing.pop_front();
                                  if (!session->outgoing.empty()) Write(session);
                                });
  }

  void Close(const std::shared_ptr<Session>& session) {
    session->stream.async_close(websocket::close_code::normal, [this, session](error_code) {
      const websocket::close_reason& answer = session->stream.reason();
      const std::lock_guard lock(mutex);
      closeAnswer =
          CloseAnswer{answer.code, std::string(answer.reason.begin(), answer.reason.end())};
    });
  }

  static void Reset(const std::shared_ptr<Session>& session) {
    tcp::socket& socket = boost::beast::get_lowest_layer(session->stream);
    error_code ignored;
    // Lingering for zero seconds makes close drop unsent data and send a reset instead of the
    // usual orderly end.
    socket.set_option(asio::socket_base::linger(true, 0), ignored);
    socket.close(ignored);
  }

  const Options options;
  asio::io_context io;
  tcp::acceptor acceptor{io, {asio::ip::address_v4::loopback(), 0}};
  const int port = acceptor.local_endpoint().port();
  // Used on the server's thread only.
  std::shared_ptr<Session> latest;
  std::vector<tcp::socket> held;
  std::thread thread;

  mutable std::mutex mutex;
  std::vector<base::Bytes> messages;
  int connections = 0;
  std::optional<CloseAnswer> closeAnswer;
};

WebSocketPeer::WebSocketPeer(Options options) : _server(std::make_unique<Server>(options)) {
  _server->Accept();
  _server->thread = std::thread([this] { _server->io.run(); });
}

WebSocketPeer::~WebSocketPeer() {
  // Posted work that has not run by now is dropped, and after the join none can run, which is why
  // the handlers may hold a plain pointer to the Server.
  _server->io.stop();
  _server->thread.join();
}

std::string WebSocketPeer::Url() const { return fmt::format("ws://127.0.0.1:{}/", _server->port); }

std::vector<base::Bytes> WebSocketPeer::Messages() const {
  const std::lock_guard lock(_server->mutex);
  return _server->messages;
}

int WebSocketPeer::Connections() const {
  const std::lock_guard lock(_server->mutex);
  return _server->connections;
}

void WebSocketPeer::Send(base::Bytes message) {
  asio::post(_server->io, [server = _server.get(), message = std::move(message)]() mutable {
    const auto session = server->latest;
    // Before the first handshake has completed, the message is dropped, so a test should wait for
    // Connections to rise first.
    if (!session) return;
    session->outgoing.push_back(std::move(message));
    // Only the message that finds the queue empty starts a write. Of three quick sends, the first
    // makes the size 1 and writes; the other two wait for its completion handler.
    if (session->outgoing.size() == 1) server->Write(session);
  });
}

void WebSocketPeer::Close() {
  asio::post(_server->io, [server = _server.get()] {
    if (server->latest) server->Close(server->latest);
  });
}

std::optional<WebSocketPeer::CloseAnswer> WebSocketPeer::ClientsCloseAnswer() const {
  const std::lock_guard lock(_server->mutex);
  return _server->closeAnswer;
}

void WebSocketPeer::Reset() {
  asio::post(_server->io, [server = _server.get()] {
    if (server->latest) Server::Reset(server->latest);
  });
}

}  // namespace support
