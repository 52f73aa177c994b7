// Names the functions of the running program from its own symbol table, so that a log line can say
// which handler failed. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace base {

// The function whose code holds `code`, as the source spells it but without its parameters, such
// as "Game::Server::OnConnectionFailed"; nothing when the program keeps no symbol for it.
std::optional<std::string> FunctionName(const void* code);

// Where the code of `method` starts, for a call on `target`; null when that cannot be told. A
// member function pointer of the Itanium C++ ABI is an address or a virtual table offset, with an
// adjustment of the object's address.
template <class Class, class Function>
  requires std::is_function_v<Function>
const void* MethodCode(Function Class::* method, const std::type_identity_t<Class>* target) {
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  static_assert(sizeof(method) == sizeof(Representation));
  Representation parts;
  std::memcpy(&parts, &method, sizeof parts);
#if defined(__arm__) || defined(__aarch64__)
  const bool isVirtual = (parts.adjustment & 1) != 0;
  const std::ptrdiff_t adjustment = parts.adjustment >> 1;
  const std::uintptr_t slot = parts.pointer;
#else
  const bool isVirtual = (parts.pointer & 1) != 0;
  const std::ptrdiff_t adjustment = parts.adjustment;
  const std::uintptr_t slot = parts.pointer - 1;
#endif
  if (!isVirtual) return reinterpret_cast<const void*>(parts.pointer);
  if (!target) return nullptr;
  // The function that a call would reach is in the object's own virtual table.
  const auto* object = reinterpret_cast<const std::byte*>(target) + adjustment;
  const std::byte* table = nullptr;
  std::memcpy(&table, object, sizeof table);
  const void* code = nullptr;
  std::memcpy(&code, table + slot, sizeof code);
  return code;
}

}  // namespace base
