// The hosts that speak HTTP, HTTPS and wss. The hosts' thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "local/server.h"

namespace local {

class Backend;
class Certificate;

struct WebRequest {
  std::string method;
  // Still percent-encoded, and without the query.
  std::string path;
  std::string authorization;
  std::string body;
};

struct WebResponse {
  int status = 200;
  std::string contentType;
  std::string body;
};

// A base::FormatError that it throws is answered with status 400 and closes the peer.
using Site = std::function<WebResponse(const WebRequest&)>;

// The certificate and its key, read once for every host that speaks TLS: building it is most of
// what starting the hosts costs.
class TlsContext;
std::shared_ptr<TlsContext> MakeTlsContext(const Certificate& certificate);

std::unique_ptr<Server> ListenForHttp(Loop& loop, std::uint16_t port, Site site);
std::unique_ptr<Server> ListenForHttps(Loop& loop, std::uint16_t port,
                                       std::shared_ptr<TlsContext> tls, Site site);
// The backend over wss, at any path.
std::unique_ptr<Server> ListenForWebSockets(Loop& loop, std::uint16_t port,
                                            std::shared_ptr<TlsContext> tls, Backend& backend);

}  // namespace local
