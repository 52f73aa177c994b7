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
constexpr int kMemoryLevel = 8;

using StreamGuard = std::unique_ptr<z_stream, int (*)(z_stream*)>;

z_stream StreamOver(ByteView bytes) {
  if (bytes.size() > INT_MAX) throw FormatError("Too much data for one compressed stream");
  return {.next_in = bytes.data(), .avail_in = static_cast<uInt>(bytes.size())};
}

Bytes Compress(ByteView bytes, int format, int level) {
  z_stream stream = StreamOver(bytes);
  if (deflateInit2(&stream, level, Z_DEFLATED, format, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  const StreamGuard guard(&stream, deflateEnd);
  Bytes output(deflateBound(&stream, bytes.size()));
  stream.next_out = output.data();
  stream.avail_out = static_cast<uInt>(output.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("Compression failed");
  output.resize(stream.total_out);
  return output;
}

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

Bytes Deflate(ByteView bytes) { return Compress(bytes, kRawFormat, Z_BEST_SPEED); }
Bytes Gzip(ByteView bytes) { return Compress(bytes, kGzipFormat, Z_DEFAULT_COMPRESSION); }
Bytes Inflate(ByteView bytes, std::size_t limit) { return Expand(bytes, kRawFormat, limit); }
void Inflate(ByteView bytes, Bytes& output, std::size_t limit) {
  Expand(bytes, kRawFormat, output, limit);
}
Bytes Gunzip(ByteView bytes, std::size_t limit) { return Expand(bytes, kGzipFormat, limit); }

}  // namespace base
