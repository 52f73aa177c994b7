#include "base/compression.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#define ZLIB_CONST
#include <zlib.h>

#include "base/errors.h"

namespace base {
namespace {

constexpr int kRawFormat = -MAX_WBITS;
constexpr int kGzipFormat = MAX_WBITS + 16;
// What is compressed here is a message or a save of a few kilobytes, and every use clears the
// compressor's hash table: a smaller table costs those next to nothing and clears in a tenth of the
// time.
constexpr int kMemoryLevel = 5;

using StreamGuard = std::unique_ptr<z_stream, int (*)(z_stream*)>;

z_stream StreamOver(ByteView bytes) {
  if (bytes.size() > INT_MAX) throw FormatError("Too much data for one compressed stream");
  return {.next_in = bytes.data(), .avail_in = static_cast<uInt>(bytes.size())};
}

// Setting a compressor up takes its window and tables afresh, which costs more than compressing a
// short text; so each thread keeps one of each kind and resets it for the next use.
class Compressor {
 public:
  Compressor(int format, int level) {
    if (deflateInit2(&_stream, level, Z_DEFLATED, format, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      throw std::bad_alloc();
    }
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  ~Compressor() { deflateEnd(&_stream); }

  Bytes Compress(ByteView bytes) {
    if (bytes.size() > INT_MAX) throw FormatError("Too much data for one compressed stream");
    // Reset first, so that a failure halfway leaves nothing for the next use.
    if (deflateReset(&_stream) != Z_OK) throw std::runtime_error("Compression failed");
    _stream.next_in = bytes.data();
    _stream.avail_in = static_cast<uInt>(bytes.size());
    Bytes output(deflateBound(&_stream, bytes.size()));
    _stream.next_out = output.data();
    _stream.avail_out = static_cast<uInt>(output.size());
    if (deflate(&_stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("Compression failed");
    output.resize(_stream.total_out);
    return output;
  }

 private:
  z_stream _stream{};
};

void Expand(ByteView bytes, int format, Bytes& output, std::size_t limit) {
  z_stream stream = StreamOver(bytes);
  if (inflateInit2(&stream, format) != Z_OK) throw std::bad_alloc();
  const StreamGuard guard(&stream, inflateEnd);

  output.clear();
  for (int status = Z_OK; status != Z_STREAM_END;) {
    // One byte past the limit is enough to see that it is passed.
    output.resize(std::min(std::max<std::size_t>(output.size() * 2, 1024), limit + 1));
    stream.next_out = output.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(output.size() - stream.total_out);
    status = inflate(&stream, Z_NO_FLUSH);
    if (stream.total_out > limit) throw FormatError("The compressed data expands beyond its limit");
    if (status != Z_STREAM_END && (status != Z_OK || stream.avail_out != 0)) {
      throw FormatError("The compressed data is damaged or cut off");
    }
  }
  output.resize(stream.total_out);
}

Bytes Expand(ByteView bytes, int format, std::size_t limit) {
  Bytes output;
  Expand(bytes, format, output, limit);
  return output;
}

}  // namespace

Bytes Deflate(ByteView bytes) {
  thread_local Compressor compressor(kRawFormat, Z_BEST_SPEED);
  return compressor.Compress(bytes);
}

Bytes Gzip(ByteView bytes) {
  thread_local Compressor compressor(kGzipFormat, Z_DEFAULT_COMPRESSION);
  return compressor.Compress(bytes);
}
Bytes Inflate(ByteView bytes, std::size_t limit) { return Expand(bytes, kRawFormat, limit); }
void Inflate(ByteView bytes, Bytes& output, std::size_t limit) {
  Expand(bytes, kRawFormat, output, limit);
}
Bytes Gunzip(ByteView bytes, std::size_t limit) { return Expand(bytes, kGzipFormat, limit); }

}  // namespace base
