/*
 * Turns caught exceptions and type names into readable text, and raises AbsentError.
 */
#include "base/errors.h"

#include <boost/core/demangle.hpp>

namespace base {

std::string Describe(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    // An exception_ptr cannot be inspected directly, so it is rethrown and caught here.
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return "Unknown error";
  }
}

std::string TypeName(const std::type_info& type) { return boost::core::demangle(type.name()); }

void ThrowAbsent(std::string_view what) { throw AbsentError(std::string(what) + " is missing"); }

}  // namespace base
