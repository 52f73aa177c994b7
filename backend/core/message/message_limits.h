// What the readers of messages accept, beside the nesting of base::kMaxNesting.
#pragma once

#include <cstddef>

namespace Tavro {

// One byte of input can stand for a list that takes a hundred in memory, so a limit on the size of
// a message is not enough. This one counts the elements and entries of all its lists and maps.
inline constexpr std::size_t kMaxMessageValues = 1 << 21;

}  // namespace Tavro
