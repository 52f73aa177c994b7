// The base of the three ways to reach the backend. A transport is owned by a std::shared_ptr, and
// any thread may call it.
//
// The handlers run on workers, on the main thread or inside the call that caused them, and never
// under a lock of the transport, so they may wait for the main thread and may call back in.
// Messages of one connection arrive one at a time, in order. No handler begins after Dispose().
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "backend/core/message/message_pack.h"
#include "backend/core/message/quarn_object.h"
#include "backend/core/services/services.h"
#include "base/serial_queue.h"

namespace Tavro::Quarn {

class QuarnAnalyticsTracker;
class QuarnConfig;

class QuarnMessageCompressor {
 public:
  static base::Bytes Compress(base::ByteView bytes);
  // The view is good until the next call. Throws base::FormatError, also beyond 32 MiB.
  base::ByteView Decompress(base::ByteView bytes);

 private:
  base::Bytes _decompressionBuffer;
};

// Writes the little-endian length fields. Throws std::out_of_range.
class BytesUtil {
 public:
  static void WriteInt(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value);
  static void WriteInt3(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value);
};

class Transport : public std::enable_shared_from_this<Transport> {
 public:
  struct Handlers {
    std::function<void(Transport&)> ConnectionOpenedHandler;
    // Also for a connection that failed to open.
    std::function<void(Transport&)> ConnectionClosedHandler;
    // With nothing for a WebSocket frame that holds no map.
    std::function<void(std::optional<QuarnObject>)> MessageReceivedHandler;
  };

  virtual ~Transport() = default;

  void SetHandlers(Handlers handlers);
  // Disconnects, then drops the handlers.
  virtual void Dispose();

  virtual bool Started() const { return false; }
  virtual bool Connected() const { return false; }
  // From the opening until the next Connect() or Disconnect(): it tells a lost connection from a
  // failed attempt.
  virtual bool ConnectionEstablished() const { return false; }

  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  // The caller may change a message as soon as the call returns.
  virtual void SendMessage(const QuarnObject& message) = 0;
  virtual void SendBatch(const std::vector<QuarnObject>& messages) = 0;

 protected:
  struct Serialized {
    // Room for the header, then the payload. Good until the next Serialize().
    std::span<std::uint8_t> frame;
    bool compressed;
  };

  Transport(std::shared_ptr<QuarnConfig> config, std::shared_ptr<QuarnAnalyticsTracker> analytics,
            std::string_view category);

  static std::vector<QuarnObject> DeepClone(const std::vector<QuarnObject>& messages);

  // Each of the two lines of work runs on the workers, one job at a time and in order. A job does
  // not run once the transport is gone, and its failure ends only that job.
  void PostSending(base::Job job);
  // `size` is the memory that the job holds. It is dropped while too much is waiting already.
  void PostProcessing(std::size_t size, base::Job job);

  // In a sending job. Compresses when header and payload reach the configured size.
  Serialized Serialize(const QuarnObject& message, std::size_t headerSize);
  // In a processing job. Nothing for a value that is no map. Throws base::FormatError.
  std::optional<QuarnObject> Deserialize(base::ByteView payload, bool compressed);

  void RaiseConnectionOpened();
  void RaiseConnectionClosed();
  void RaiseMessageReceived(std::optional<QuarnObject> message, bool onMainThread = false);

  const std::shared_ptr<QuarnConfig> _config;
  const std::shared_ptr<QuarnAnalyticsTracker> _analytics;
  const Logger _logger;

 private:
  Handlers CurrentHandlers() const;

  mutable std::mutex _handlersMutex;
  Handlers _handlers;

  base::SerialQueue _sending;
  MessagePack::MessagePackSerializerNonAlloc _messageSerializer;
  base::Bytes _messageSerializationBuffer;

  base::SerialQueue _processing;
  std::atomic<std::size_t> _waitingForProcessing = 0;
  QuarnMessageCompressor _messageCompressor;
};

}  // namespace Tavro::Quarn
