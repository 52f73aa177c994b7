// Makes the transports of every client. It stands in a slot of the run, so a program that reaches
// its server in another way provides its own: base::Provide<TransportFactory>(...). Main thread.
#pragma once

#include <memory>

namespace Tavro::Quarn {

class QuarnAnalyticsTracker;
class QuarnConfig;
class Transport;

// In the order in which they are tried.
enum class TransportKind { Kcp, WebSocket, Http };

class TransportFactory {
 public:
  virtual ~TransportFactory() = default;

  virtual std::shared_ptr<Transport> Create(TransportKind kind, std::shared_ptr<QuarnConfig> config,
                                            std::shared_ptr<QuarnAnalyticsTracker> analytics);
};

}  // namespace Tavro::Quarn
