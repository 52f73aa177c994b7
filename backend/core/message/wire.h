// The numbers that both ends of a connection agree on.
//
// Over UDP, a datagram is [KcpChannel][KCP packet], a KCP message is [KcpHeader][content], and the
// content of a Data message is the frame [KcpOpCode][length: 4][MessagePack]. The client counts
// the length field itself in that length, and the server does not. A frame that is too long goes
// as chunks [id][index][count][data]: the client cuts up the whole frame, the server only its
// payload. A Batch is a run of [length: 3][KcpOpCode][MessagePack].
//
// Over a WebSocket, a message is MessagePack, or one of the two headers below and its content.
// All length fields are little-endian, and compression is raw DEFLATE.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tavro::Quarn {

enum class KcpChannel : std::uint8_t { Reliable = 1, Unreliable };

enum class KcpHeader : std::uint8_t {
  None,
  Handshake,
  Ping,
  Data,
  Disconnect,
  Chunk,
  CompressedChunk,
  Batch,
};

enum class KcpOpCode : std::uint8_t {
  None,
  AuthenticationRequest,
  AuthenticationResponse,
  Authenticated,
  QuarnRequest,
  QuarnResponse,
  QuarnRequestCompressed,
  QuarnResponseCompressed,
  Heartbeat = 200,
};

namespace Wire {

inline constexpr std::size_t kMaxDatagramSize = 1200;
// With its KcpHeader.
inline constexpr std::size_t kMaxKcpMessageSize = 1176;
inline constexpr std::size_t kFrameHeaderSize = 5;
inline constexpr std::size_t kChunkHeaderSize = 3;
inline constexpr std::size_t kChunkDataSize = 1171;
inline constexpr std::size_t kMaxChunks = 255;

inline constexpr std::size_t kBatchItemLengthSize = 3;
inline constexpr std::size_t kMaxBatchItemSize = 0xFF'FFFF;

inline constexpr std::array<std::uint8_t, 2> kCompressedHeader = {0xAA, 0xBB};
// From the client only. Each item is [length: 3][a message, plain or compressed].
inline constexpr std::array<std::uint8_t, 2> kBatchHeader = {0xAA, 0xBC};

}  // namespace Wire
}  // namespace Tavro::Quarn
