// The failures that cross folder boundaries as exceptions, and the helpers that raise and name
// them. Any thread.
#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace base {

// Something that an operation needs is not there.
struct AbsentError : std::runtime_error {
  using runtime_error::runtime_error;
};

// Text or bytes are not in the form that their reader expects.
struct FormatError : std::runtime_error {
  using runtime_error::runtime_error;
};

// A loose value cannot be turned into the type asked for.
struct ConversionError : std::runtime_error {
  using runtime_error::runtime_error;
};

// The message of a caught exception; empty for none.
std::string Describe(const std::exception_ptr& error);

// The name of a type as the source spells it.
std::string TypeName(const std::type_info& type);

[[noreturn]] void ThrowAbsent(std::string_view what);

// What a pointer or an optional holds. Throws AbsentError, naming `what`, when it is empty.
template <class Nullable>
decltype(auto) Require(Nullable&& nullable, std::string_view what) {
  if (!nullable) ThrowAbsent(what);
  return *nullable;
}

}  // namespace base
