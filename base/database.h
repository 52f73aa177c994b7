// One SQLite file in WAL mode, where a finished statement survives the process being killed. One
// thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/files.h"
#include "base/value.h"

struct sqlite3;

namespace base {

struct DatabaseError : std::runtime_error {
  DatabaseError(const char* message, bool damaged) : runtime_error(message), damaged(damaged) {}

  // The file is not the database that it should be, as opposed to being out of reach or room.
  bool damaged;
};

// Every operation throws DatabaseError.
class Database {
 public:
  explicit Database(const Path& file);

  // Runs one statement with `arguments` in place of its question marks, and gives its rows. Cells
  // are null, 64-bit integers, doubles, text or bytes.
  std::vector<List> Run(const char* statement, const List& arguments = {});
  // Keeps everything that `statements` does, or nothing when it throws.
  void Transaction(const std::function<void()>& statements);

 private:
  void Check(int status) const;

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> _connection;
};

}  // namespace base
