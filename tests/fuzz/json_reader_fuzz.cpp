// The backend's JSON reader on any text, in either mode: it fails with a FormatError or gives a map
// that the writer can write.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backend/core/message/quarn_object.h"
#include "base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool strict = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    if (const auto map = Tavro::QuarnObject::FromJSONString(text, strict)) {
      const std::string written = map->ToJSONString();
      (void)written;
    }
  } catch (const base::FormatError&) {
  }
  return 0;
}
