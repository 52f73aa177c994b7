/*
 * Serves HTTP on a thread of its own, where a connection passes from Accept to Read, then
 * AnswerTo, then Write or Hold. Each pending operation holds a shared pointer to its Peer, so a
 * connection closes when its last operation ends, unless Hold has kept it. The test's thread sets
 * answers and reads the recorded requests, and the mutex guards those members.
 */
#include "tests/support/net/scripted_http.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <fmt/core.h>

#include "base/text.h"

namespace support {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

struct ScriptedHttp::Server {
  struct Peer {
    tcp::socket socket;
    boost::beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
    std::string output;
    asio::steady_timer timer{socket.get_executor()};
  };

  void Accept() {
    acceptor.async_accept([this](error_code error, tcp::socket socket) {
      if (!error) Read(std::make_shared<Peer>(std::move(socket)));
      Accept();
    });
  }

  void Read(const std::shared_ptr<Peer>& peer) {
    // Beast's default limit for a request body is 1 MB; this raises it to 64 MiB, and has to be
    // set before the read begins.
    peer->parser.body_limit(64 << 20);
    http::async_read(
        peer->socket, peer->buffer, peer->parser, [this, peer](error_code error, std::size_t) {
          if (error) return;
          Answer answer = AnswerTo(peer->parser.get());
          if (answer.delay <= std::chrono::milliseconds{}) return Write(peer, answer);
          peer->timer.expires_after(answer.delay);
          // The handler holds the peer, and with it the timer and the socket, so both outlive the
          // wait. The server's thread goes on with other connections meanwhile.
          peer->timer.async_wait([this, peer, answer = std::move(answer)](error_code waited) {
            if (!waited) Write(peer, answer);
          });
        });
  }

  // The client sends nothing more on a held request, so the read ends when it hangs up.
  void Hold(const std::shared_ptr<Peer>& peer) {
    // Keeps the socket open after the wait below has ended; otherwise the handler's copy of the
    // pointer would be the last one.
    silent.push_back(peer);
    ++held;
    peer->socket.async_wait(tcp::socket::wait_read, [this, peer](error_code) { --held; });
  }

  Answer AnswerTo(const http::request<http::string_body>& message) {
    Request request{
        std::string(message.method_string()), std::string(message.target()), {}, message.body()};
    // Beast allows a field name to repeat; here the later value replaces the earlier one.
    for (const auto& field : message) {
      request.headers[base::ToLower(std::string(field.name_string()))] = std::string(field.value());
    }
    std::unique_lock lock(mutex);
    // Recorded before an answer is chosen, so requests that end in a 404, a hang-up or silence are
    // counted too.
    requests.push_back(request);
    // "/a?x=1" is looked up as "/a"; without a question mark, find gives npos and substr keeps the
    // whole target.
    const auto answer = fixed.find(request.target.substr(0, request.target.find('?')));
    if (answer != fixed.end()) return answer->second;
    // Copied so that the handler runs without the lock: it may then call On or Requests, which
    // take the same mutex, without a deadlock.
    const Handler handler = otherwise;
    lock.unlock();
    return handler ? handler(request) : Answer{.status = 404};
  }

  void Write(const std::shared_ptr<Peer>& peer, const Answer& answer) {
    if (answer.fault == Fault::Silence) Hold(peer);
    // For a hang-up, returning is enough: no operation holds the peer any more, so its socket
    // closes without a byte sent.
    if (answer.fault == Fault::Silence || answer.fault == Fault::Hangup) return;
    peer->output = fmt::format("HTTP/1.1 {} \r\nConnection: close\r\nContent-Length: {}\r\n",
                               answer.status, answer.body.size());
    for (const auto& [name, value] : answer.headers) peer->output += name + ": " + value + "\r\n";
    // The length announced is that of the whole body: a cut body of 10 bytes promises 10, sends 5,
    // and then the connection closes.
    const bool cut = answer.fault == Fault::CutOffInBody;
    peer->output += "\r\n" + answer.body.substr(0, answer.body.size() / (cut ? 2 : 1));
    // asio::buffer does not copy, so the text lives in the peer, which the empty handler keeps
    // until the write ends.
    asio::async_write(peer->socket, asio::buffer(peer->output), [peer](error_code, std::size_t) {});
  }

  asio::io_context io;
  tcp::acceptor acceptor{io, {asio::ip::address_v4::loopback(), 0}};
  const int port = acceptor.local_endpoint().port();
  std::vector<std::shared_ptr<Peer>> silent;
  std::atomic<int> held = 0;
  std::thread thread;

  std::mutex mutex;
  std::map<std::string, Answer> fixed;
  Handler otherwise;
  std::vector<Request> requests;
};

ScriptedHttp::ScriptedHttp() : _server(std::make_unique<Server>()) {
  // Queued before the thread starts, because run returns at once when it has nothing to wait for.
  _server->Accept();
  _server->thread = std::thread([this] { _server->io.run(); });
}

ScriptedHttp::~ScriptedHttp() {
  // Joining after the stop ensures that no handler still uses the Server when its members are
  // destroyed.
  _server->io.stop();
  _server->thread.join();
}

std::string ScriptedHttp::Url(const std::string& path) const {
  return fmt::format("http://127.0.0.1:{}{}", _server->port, path);
}

void ScriptedHttp::On(const std::string& path, Answer answer) {
  const std::lock_guard lock(_server->mutex);
  _server->fixed[path] = std::move(answer);
}

void ScriptedHttp::Otherwise(Handler handler) {
  const std::lock_guard lock(_server->mutex);
  _server->otherwise = std::move(handler);
}

int ScriptedHttp::Held() const { return _server->held; }

std::vector<ScriptedHttp::Request> ScriptedHttp::Requests() const {
  const std::lock_guard lock(_server->mutex);
  return _server->requests;
}

int ScriptedHttp::Count(const std::string& part) const {
  return static_cast<int>(std::ranges::count_if(
      Requests(), [&](const Request& request) { return base::Contains(request.target, part); }));
}

}  // namespace support
