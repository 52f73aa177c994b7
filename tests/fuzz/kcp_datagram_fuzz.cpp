// What a server could send to the KCP transport, from the datagram to the message: the input is a
// run of records [kind][length: 2, little-endian][bytes]. Kind 0 sends the bytes as one datagram,
// as they stand; kind 1 sends them as one reliable message through a KCP engine of the server's, so
// that they reach the client's message handling. A connection that the input closes is opened again
// for the next input.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "backend/core/analytics/analytics.h"
#include "backend/core/config/config.h"
#include "backend/core/context/context.h"
#include "backend/core/transport/kcp_transport.h"
#include "tests/support/backend/kcp_peer.h"
#include "tests/support/engine/test_engine.h"

namespace {

using namespace std::chrono_literals;
using namespace Tavro::Quarn;

class Harness {
 public:
  Harness() {
    _context->Config()->Initialize(Tavro::QuarnObject{
        {"client_key", "key"}, {"server_udp_urls", base::List{_peer.Address()}}});
  }

  void Run(base::ByteView input) {
    if (!_open) Open();
    while (input.size() >= 3 && _open) {
      const std::uint8_t kind = input[0];
      const std::size_t length = std::min<std::size_t>(input[1] | input[2] << 8, input.size() - 3);
      const base::ByteView bytes = input.subspan(3, length);
      input = input.subspan(3 + length);
      if (kind % 2 == 0) {
        _peer.SendDatagram(bytes);
      } else {
        _peer.SendReliable(bytes);
      }
      Tick();
    }
    for (int i = 0; i < 3 && _open; ++i) Tick();
    _app.log.Clear();
  }

 private:
  void Open() {
    if (_transport) _transport->Dispose();
    _peer.Reset();
    _transport = std::make_shared<KcpTransport>(_context->Config(),
                                                QuarnServices::Analytics()->GetTracker(""));
    _transport->SetHandlers({
        .ConnectionOpenedHandler = [this](Transport&) { _open = true; },
        .ConnectionClosedHandler = [this](Transport&) { _open = false; },
        .MessageReceivedHandler = [](const std::optional<Tavro::QuarnObject>&) {},
    });
    _transport->Connect();
    for (int i = 0; i < 50 && !_open; ++i) Tick();
    if (!_open) throw std::runtime_error("The transport did not open on the loopback port");
  }

  void Tick() {
    _app.Frame(100ms);
    _peer.Receive();
  }

  support::TestEngine _app;
  support::KcpPeer _peer;
  base::Handle<QuarnContext> _context = QuarnContext::GetInstance();
  std::shared_ptr<KcpTransport> _transport;
  bool _open = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // It lives for the whole run of the fuzzer.
  static Harness* const harness = new Harness();
  harness->Run({data, size});
  return 0;
}
