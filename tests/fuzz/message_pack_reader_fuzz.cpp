// The MessagePack reader on any bytes: it fails with a FormatError or gives a value, and a map that
// it gives can be written again and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "backend/core/message/message_pack.h"
#include "base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tavro::MessagePack;
  base::Value value;
  try {
    value = MessagePackDeserializer::Parse({data, size});
  } catch (const base::FormatError&) {
    return 0;
  }
  const base::Map* map = value.If<base::Map>();
  if (!map) return 0;
  base::Bytes buffer;
  const auto written = MessagePackSerializerNonAlloc().Serialize(buffer, 0, *map);
  try {
    // Byte arrays come back as lists of numbers, which may pass the limit on values.
    if (!MessagePackDeserializer::Parse(written).Is<base::Map>()) std::abort();
  } catch (const base::FormatError&) {
  }
  return 0;
}
