/*
 * Turns messages into frames and back for the concrete transports, and runs their work in two
 * queues, one for sending and one for processing. A sending job calls Serialize(), which packs and
 * perhaps compresses; a processing job calls Deserialize() and raises the result. The buffers
 * behind these two carry no lock, so each must stay with the jobs of its own queue.
 */
#include "backend/core/transport/transport.h"

#include <algorithm>
#include <stdexcept>

#include "backend/core/config/config.h"
#include "base/byte_order.h"
#include "base/compression.h"
#include "base/event.h"

namespace Tavro::Quarn {
namespace {

constexpr std::size_t kSerializationBufferSize = 10240;

// A peer may send faster than the main thread takes messages. Every job counts as at least a
// kilobyte, which bounds their number too.
constexpr std::size_t kMostWaitingForProcessing = 64 << 20;
constexpr std::size_t kJobOverhead = 1 << 10;

void WriteField(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
                std::int32_t value) {
  // The first test keeps the subtraction from wrapping below zero. With 10 bytes and a width of 4,
  // offset 6 passes and offset 7 throws, as only 3 bytes are left.
  if (offset > bytes.size() || width > bytes.size() - offset) throw std::out_of_range("offset");
  base::WriteLittleEndian(bytes.subspan(offset, width), value);
}

}  // namespace

base::Bytes QuarnMessageCompressor::Compress(base::ByteView bytes) { return base::Deflate(bytes); }

base::ByteView QuarnMessageCompressor::Decompress(base::ByteView bytes) {
  base::Inflate(bytes, _decompressionBuffer);
  return _decompressionBuffer;
}

void BytesUtil::WriteInt(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  WriteField(bytes, offset, 4, value);
}

void BytesUtil::WriteInt3(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  WriteField(bytes, offset, 3, value);
}

Transport::Transport(std::shared_ptr<QuarnConfig> config,
                     std::shared_ptr<QuarnAnalyticsTracker> analytics, std::string_view category)
    : _config(std::move(config)),
      _analytics(std::move(analytics)),
      _logger(QuarnServices::LogService()->GetLogger(category)),
      _messageSerializationBuffer(kSerializationBufferSize) {
  base::Require(_config, "The transport's configuration");
  base::Require(_analytics, "The transport's tracker");
}

void Transport::SetHandlers(Handlers handlers) {
  const std::lock_guard lock(_handlersMutex);
  // The swap leaves the old handlers in the parameter, which is destroyed after the lock is
  // released, so what they captured is not torn down under the mutex.
  std::swap(_handlers, handlers);
}

// Returns a copy, so that a handler runs without the mutex and may itself call SetHandlers() or
// Dispose().
Transport::Handlers Transport::CurrentHandlers() const {
  const std::lock_guard lock(_handlersMutex);
  return _handlers;
}

void Transport::Dispose() {
  // The closed handler may let go of the transport.
  const auto self = shared_from_this();
  // Disconnecting comes first, since it may still raise the closed handler, which the next line
  // removes.
  Disconnect();
  SetHandlers({});
}

std::vector<QuarnObject> Transport::DeepClone(const std::vector<QuarnObject>& messages) {
  std::vector<QuarnObject> copies;
  copies.reserve(messages.size());
  for (const QuarnObject& message : messages) copies.push_back(message.DeepClone());
  return copies;
}

void Transport::PostSending(base::Job job) {
  _sending.Post(base::Delegate<>(this, std::move(job)));
}

void Transport::PostProcessing(std::size_t size, base::Job job) {
  size += kJobOverhead;
  // The total is tested before this job is added, so one job may carry it past the limit. Of jobs
  // that hold nothing, the 65,537th is still taken and the next is dropped.
  if (_waitingForProcessing > kMostWaitingForProcessing) {
    _logger->Error("Messages arrive faster than they are processed. One is dropped.");
    return;
  }
  _waitingForProcessing += size;
  _processing.Post(base::Delegate<>(this, [this, size, job = std::move(job)] {
    // Given back before the job runs, so that a job that throws does not leave its size in the
    // total.
    _waitingForProcessing -= size;
    try {
      job();
    } catch (const base::FormatError& error) {
      _logger->Error("ProcessMessage - Dropped a malformed message: {0}", error.what());
    }
  }));
}

Transport::Serialized Transport::Serialize(const QuarnObject& message, std::size_t headerSize) {
  base::Bytes& buffer = _messageSerializationBuffer;
  const std::span<std::uint8_t> plain = _messageSerializer.Serialize(buffer, headerSize, message);
  if (!_config->CompressionEnabled() || std::ssize(plain) < _config->MinMessageBytesToCompress()) {
    return {plain, false};
  }
  _logger->Trace("compress message");
  // Compressed into storage of its own, because the buffer is about to be resized and overwritten.
  // With a 4-byte header and a payload that shrinks from 900 to 300 bytes, the frame is 304 bytes,
  // and the caller fills in the first 4.
  const base::Bytes payload = QuarnMessageCompressor::Compress(plain.subspan(headerSize));
  const std::size_t size = headerSize + payload.size();
  buffer.resize(std::max(buffer.size(), size));
  std::ranges::copy(payload, buffer.data() + headerSize);
  return {{buffer.data(), size}, true};
}

std::optional<QuarnObject> Transport::Deserialize(base::ByteView payload, bool compressed) {
  if (compressed) payload = _messageCompressor.Decompress(payload);
  return base::TryConvert<QuarnObject>(MessagePack::MessagePackDeserializer::Parse(payload));
}

void Transport::RaiseConnectionOpened() {
  if (const auto handler = CurrentHandlers().ConnectionOpenedHandler) handler(*this);
}

void Transport::RaiseConnectionClosed() {
  if (const auto handler = CurrentHandlers().ConnectionClosedHandler) handler(*this);
}

void Transport::RaiseMessageReceived(std::optional<QuarnObject> message, bool onMainThread) {
  const auto raise = [&] {
    if (const auto handler = CurrentHandlers().MessageReceivedHandler) handler(std::move(message));
  };
  if (onMainThread) {
    // The lambda borrows the message by reference, so this call must not return before it has run.
    base::RunOnMain(raise);
  } else {
    raise();
  }
}

}  // namespace Tavro::Quarn
