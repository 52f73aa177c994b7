#include "backend/core/client/transport_factory.h"

#include <utility>

#include "backend/core/transport/http_transport.h"
#include "backend/core/transport/kcp_transport.h"
#include "backend/core/transport/web_socket_transport.h"

namespace Tavro::Quarn {

std::shared_ptr<Transport> TransportFactory::Create(
    TransportKind kind, std::shared_ptr<QuarnConfig> config,
    std::shared_ptr<QuarnAnalyticsTracker> analytics) {
  switch (kind) {
    case TransportKind::Kcp:
      return std::make_shared<KcpTransport>(std::move(config), std::move(analytics));
    case TransportKind::WebSocket:
      return std::make_shared<WebSocketTransport>(std::move(config), std::move(analytics));
    case TransportKind::Http:
      break;
  }
  return std::make_shared<HttpTransport>(std::move(config), std::move(analytics));
}

}  // namespace Tavro::Quarn
