/*
 * Opens a library with dlopen and looks up its functions by name, turning failures into
 * exceptions.
 */
#include "base/shared_library.h"

#include <stdexcept>
#include <utility>

#include <dlfcn.h>
#include <fmt/core.h>

namespace base {

SharedLibrary::SharedLibrary(std::string file)
    : _file(std::move(file)), _handle(dlopen(_file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (!_handle) {
    // Read once and kept, since dlerror() clears the error that it reports.
    const char* reason = dlerror();
    throw std::runtime_error(
        fmt::format("Cannot load {0}: {1}", _file, reason ? reason : "no reason given"));
  }
}

void* SharedLibrary::Address(const char* name) const {
  void* address = dlsym(_handle, name);
  if (!address) throw std::runtime_error(fmt::format("{0} has no {1}", _file, name));
  return address;
}

}  // namespace base
