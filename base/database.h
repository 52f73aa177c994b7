// One SQLite file in WAL mode, where a finished statement survives the process being killed. One
// thread at a time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/value.h"

struct sqlite3;
struct sqlite3_stmt;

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

  // Runs one statement with `arguments` in place of its first question marks and null in place of
  // the others, and gives its rows. Cells are null, 64-bit integers, doubles, text or bytes. Each
  // statement is compiled once and kept, as the same few are run over and over.
  std::vector<List> Run(const char* statement, const List& arguments = {});
  // Compiles a statement ahead of its first Run().
  void Prepare(const char* statement) { Prepared(statement); }
  // Keeps everything that `statements` does, or nothing when it throws.
  void Transaction(const std::function<void()>& statements);

 private:
  void Check(int status) const;
  sqlite3_stmt& Prepared(const char* statement);

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> _connection;
  // Finalised before the connection closes, as members go in reverse order.
  std::map<std::string, std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>, std::less<>>
      _statements;
};

}  // namespace base
