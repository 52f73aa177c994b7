/*
 * Runs a server for each host, all on one thread of their own. Construction prepares the folder,
 * opens every server, on its earlier port where that is possible, and works out the addresses
 * before the thread starts. From then on opening, closing and catching up are posted to that
 * thread, and the caller waits for the outcome. While a host is closed a bound socket holds its
 * port, so that it can come back under the same address.
 */
#include "local/hosts.h"

#include <array>
#include <future>
#include <optional>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <fmt/core.h>

#include "base/convert.h"
#include "base/json.h"
#include "base/log.h"
#include "local/backend.h"
#include "local/certificate.h"
#include "local/kcp_server.h"
#include "local/loop_internal.h"
#include "local/sites.h"
#include "local/web_server.h"

namespace local {
namespace {

// In the order of Host.
constexpr std::array kHostNames = {
    "udp", "web_socket", "api", "primary_content", "fallback_content", "config", "terms"};

// Runs while the options are being initialised, since the members after them already use files in
// the folder.
Hosts::Options Prepared(Hosts::Options options) {
  // An absolute path stays right even if the working directory changes later.
  options.folder = std::filesystem::absolute(options.folder);
  // A folder that was there already may be one that the player named, and keeps its mode.
  if (std::filesystem::create_directories(options.folder)) {
    std::filesystem::permissions(options.folder, std::filesystem::perms::owner_all);
  }
  const base::Path remoteConfig = options.folder / kRemoteConfigFile;
  // Only a missing file is filled in, so a remote configuration that was edited outlives a
  // restart. Without a first one to copy, it starts as an empty JSON object.
  if (!base::FileExists(remoteConfig)) {
    base::WriteFile(remoteConfig, base::ReadText(options.firstRemoteConfig).value_or("{}\n"));
  }
  return options;
}

// A missing file, broken JSON and JSON that is no map all count as no earlier ports, and every
// host then gets a free one.
base::Map ReadPorts(const base::Path& file) {
  try {
    const base::Value ports = base::ParseJson(base::ReadText(file).value_or("{}"));
    return base::TryConvert<base::Map>(ports).value_or(base::Map());
  } catch (const base::FormatError&) {
    return {};
  }
}

// Keeps a closed host's port from being handed to anyone else, by a socket that is bound to it and
// takes nothing: a connection is refused and a datagram goes unanswered, as with no host at all.
class PortHold {
 public:
  PortHold(Loop& loop, bool datagrams, std::uint16_t port) {
    const auto address = boost::asio::ip::make_address(kLoopback);
    if (datagrams) {
      _datagrams.emplace(loop.io);
      _datagrams->open(boost::asio::ip::udp::v4());
      _datagrams->bind({address, port});
    } else {
      _stream.emplace(loop.io);
      _stream->open(boost::asio::ip::tcp::v4());
      // Has to be set before the bind. It lets the port be bound while connections of the closed
      // host still linger.
      _stream->set_option(boost::asio::socket_base::reuse_address(true));
      _stream->bind({address, port});
    }
  }

 private:
  // Only one of the two is ever set, depending on the kind of port.
  std::optional<boost::asio::ip::udp::socket> _datagrams;
  std::optional<boost::asio::ip::tcp::socket> _stream;
};

}  // namespace

class Hosts::Running {
 public:
  Running(Options options, const base::Clock& clock)
      : _options(Prepared(std::move(options))),
        _clock(clock),
        _accounts(_options.folder / "accounts.db"),
        _backend(_accounts, _options.clientKey, clock),
        _apiSite(_backend, _options.folder / "client_logs.jsonl"),
        _certificate(_options.folder),
        _tls(MakeTlsContext(_certificate)) {
    // The loop is not running yet, so the servers can be set up from this thread.
    OpenAll();
    _thread = std::thread([this] {
      // The guard keeps run() from returning when there is nothing to do. A handler that throws
      // does end run(); the loop around it then enters again, until the destructor has stopped the
      // context.
      const auto work = boost::asio::make_work_guard(_loop.io);
      while (!_loop.io.stopped()) base::LogFailure([this] { _loop.io.run(); });
    });
  }

  ~Running() {
    // Stopping makes run() return, and the join has to follow before any member goes, since the
    // thread uses them.
    _loop.io.stop();
    _thread.join();
  }

  // Runs `job` on the hosts' thread and waits for it. Its exception reaches the caller.
  void Call(const std::function<void()>& job) {
    // The job may be captured by reference because this function does not return before the job is
    // done. For the same reason it must not be called on the hosts' thread, which would wait for
    // itself forever.
    std::promise<std::exception_ptr> outcome;
    std::future<std::exception_ptr> finished = outcome.get_future();
    boost::asio::post(_loop.io, [&job, outcome = std::move(outcome)]() mutable {
      std::exception_ptr error;
      try {
        job();
      } catch (...) {
        error = std::current_exception();
      }
      outcome.set_value(std::move(error));
    });
    if (const std::exception_ptr error = finished.get()) std::rethrow_exception(error);
  }

  void Open(Host host) {
    if (ServerOf(host)) return;
    // A stream's port may be listened on beside its hold, which leaves no moment in which another
    // program could take it; a datagram port must be let go first.
    if (host == Host::Udp) HoldOf(host).reset();
    // If listening throws, the host stays closed and a stream's hold stays in place.
    ServerOf(host) = Listen(host, PortOf(host));
    HoldOf(host).reset();
  }
  void Close(Host host) {
    if (!ServerOf(host)) return;
    // The server has to let go of the port before the hold can bind it.
    ServerOf(host).reset();
    try {
      HoldOf(host).emplace(_loop, host == Host::Udp, PortOf(host));
    } catch (const boost::system::system_error& error) {
      // The host is closed all the same; without the hold its port is merely free for others to
      // take until it is opened again.
      base::Log::Warning("The port of a closed host could not be held: {0}", error.what());
    }
  }
  void CatchUp() {
    // The cast is right because Listen makes nothing but a KcpServer for this host. While the host
    // is closed the pointer is null and nothing happens.
    if (auto* server = static_cast<KcpServer*>(ServerOf(Host::Udp).get())) server->Serve();
  }

  local::Addresses addresses;

 private:
  // The value of a Host is its index in all three arrays and in `kHostNames`, so they have to keep
  // one order.
  std::unique_ptr<Server>& ServerOf(Host host) { return _servers[static_cast<std::size_t>(host)]; }
  std::uint16_t& PortOf(Host host) { return _ports[static_cast<std::size_t>(host)]; }
  std::optional<PortHold>& HoldOf(Host host) { return _holds[static_cast<std::size_t>(host)]; }

  void OpenAll() {
    const base::Path file = _options.folder / "ports.json";
    const base::Map earlier = ReadPorts(file);
    // The earlier ports come first, so that no host is handed another's as a free one.
    for (std::size_t i = 0; i < _servers.size(); ++i) {
      try {
        const auto port = base::TryConvert<std::uint16_t>(earlier[kHostNames[i]]);
        if (port) _servers[i] = Listen(static_cast<Host>(i), *port);
      } catch (const std::runtime_error&) {
        // An earlier port that is taken by now ends up here, as Boost's system_error is a
        // runtime_error. The second pass then finds the host another one.
        continue;
      }
    }
    base::Map ports;
    for (std::size_t i = 0; i < _servers.size(); ++i) {
      // Port 0 lets the system choose a free port, so the real number is read back from the
      // server.
      if (!_servers[i]) _servers[i] = Listen(static_cast<Host>(i), 0);
      _ports[i] = _servers[i]->Port();
      ports.Set(kHostNames[i], std::int64_t{_ports[i]});
    }
    if (ports != earlier) base::WriteFile(file, base::ToJson(ports, 2) + '\n');

    const auto root = [this](std::string_view scheme, Host host) {
      return fmt::format("{0}://{1}:{2}", scheme, kLoopback, PortOf(host));
    };
    // These hold for the whole run, because a host that is closed and opened again listens on the
    // port kept in `_ports`.
    addresses = {.udpAddress = kLoopback,
                 .udpPort = PortOf(Host::Udp),
                 .webSocketRoot = root("wss", Host::WebSocket),
                 .apiRoot = root("https", Host::Api),
                 .primaryContentRoot = root("https", Host::PrimaryContent),
                 .fallbackContentRoot = root("https", Host::FallbackContent),
                 .tablesRoot = root("https", Host::Config),
                 .remoteConfigUrl = root("https", Host::Config) + '/' + kRemoteConfigFile,
                 .termsUrl = root("http", Host::Terms) + kTermsPath,
                 .certificateFile = _certificate.File()};
  }

  std::unique_ptr<Server> Listen(Host host, std::uint16_t port) {
    switch (host) {
      case Host::Udp:
        return std::make_unique<KcpServer>(_loop, port, _backend, _clock);
      case Host::WebSocket:
        return ListenForWebSockets(_loop, port, _tls, _backend);
      case Host::Api:
        // The server gets a reference, not a copy, so `_apiSite` has to outlive it.
        return ListenForHttps(_loop, port, _tls, std::ref(_apiSite));
      case Host::PrimaryContent:
      case Host::FallbackContent:
        // Both content hosts serve the same folder, each on a port of its own, so one can be
        // closed while the other still answers.
        return ListenForHttps(_loop, port, _tls, FolderSite(_options.content));
      case Host::Config:
        return ListenForHttps(_loop, port, _tls, ConfigSite(_options.folder));
      case Host::Terms:
        return ListenForHttp(_loop, port, TermsSite());
    }
    throw std::invalid_argument("No such host");
  }

  // Members are made in this order and destroyed in reverse: the servers and holds go before the
  // loop whose sockets they use, and the backend before its accounts.
  const Options _options;
  const base::Clock& _clock;
  Accounts _accounts;
  Backend _backend;
  ApiSite _apiSite;
  Certificate _certificate;
  const std::shared_ptr<TlsContext> _tls;
  Loop _loop;
  std::array<std::unique_ptr<Server>, kHostNames.size()> _servers;
  std::array<std::uint16_t, kHostNames.size()> _ports{};
  std::array<std::optional<PortHold>, kHostNames.size()> _holds;
  std::thread _thread;
};

Hosts::Hosts(Options options, const base::Clock& clock)
    : _running(std::make_unique<Running>(std::move(options), clock)) {}

// Defined here because the unique_ptr can only delete Running where that is a complete type.
Hosts::~Hosts() = default;

// Needs no trip to the hosts' thread, since the addresses are written once, before that thread
// starts.
const Addresses& Hosts::Addresses() const { return _running->addresses; }

void Hosts::Close(Host host) {
  _running->Call([&] { _running->Close(host); });
}

void Hosts::Open(Host host) {
  _running->Call([&] { _running->Open(host); });
}

void Hosts::CatchUp() {
  _running->Call([&] { _running->CatchUp(); });
}

}  // namespace local
