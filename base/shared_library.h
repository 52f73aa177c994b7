// A system library that the program opens when it first needs it, rather than one that the loader
// maps before main: the first frame then waits neither for it nor for all that it brings in. Any
// thread. The library stays open until the process ends, since what it handed out may outlive any
// owner.
#pragma once

#include <string>

namespace base {

class SharedLibrary {
 public:
  // Opens the library by its file name, as the loader would find it. Throws std::runtime_error,
  // saying why, when it cannot.
  explicit SharedLibrary(std::string file);

  // Sets `function` to the library's function called `name`. Throws std::runtime_error when the
  // library has none.
  template <class Function>
  void Find(Function& function, const char* name) const {
    function = reinterpret_cast<Function>(Address(name));
  }

 private:
  void* Address(const char* name) const;

  std::string _file;
  void* _handle = nullptr;
};

}  // namespace base
