/*
 * Loads zlib at run time and calls a function found by name, then checks that a missing function
 * or library is reported by name.
 */
#include "base/shared_library.h"

#include <stdexcept>

#include <gmock/gmock.h>

namespace base {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

TEST(SharedLibrary, FindsFunctionsAndSaysWhatIsMissing) {
  const SharedLibrary zlib("libz.so.1");
  // The type of this pointer is what fixes the signature of the call; a C symbol carries none to
  // check it against.
  const char* (*version)() = nullptr;
  zlib.Find(version, "zlibVersion");
  EXPECT_THAT(version(), StartsWith("1."));

  int (*missing)() = nullptr;
  try {
    zlib.Find(missing, "no_such_function");
    FAIL() << "found a function that is not there";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "libz.so.1 has no no_such_function");
  }
  try {
    const SharedLibrary absent("libno-such-library.so.7");
    FAIL() << "opened a library that is not there";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), StartsWith("Cannot load libno-such-library.so.7: "));
    EXPECT_THAT(error.what(), HasSubstr("libno-such-library.so.7"));
  }
}

}  // namespace
}  // namespace base
