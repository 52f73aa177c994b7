#include "base/database.h"

#include <sqlite3.h>

#include "base/convert.h"

namespace base {
namespace {

constexpr int kBusyTimeoutMs = 200;

// The argument outlives the statement, so its content is not copied.
int Bind(sqlite3_stmt* statement, int place, const Value& argument) {
  if (argument.IsNull()) return sqlite3_bind_null(statement, place);
  if (const auto* text = argument.If<std::string>()) {
    return sqlite3_bind_text64(statement, place, text->data(), text->size(), nullptr, SQLITE_UTF8);
  }
  if (const auto* bytes = argument.If<Bytes>()) {
    return bytes->empty()
               ? sqlite3_bind_zeroblob(statement, place, 0)
               : sqlite3_bind_blob64(statement, place, bytes->data(), bytes->size(), nullptr);
  }
  if (argument.Is<double>() || argument.Is<float>()) {
    return sqlite3_bind_double(statement, place, Convert<double>(argument));
  }
  return sqlite3_bind_int64(statement, place, Convert<std::int64_t>(argument));
}

Value Cell(sqlite3_stmt* statement, int column) {
  const int type = sqlite3_column_type(statement, column);
  if (type == SQLITE_NULL) return {};
  if (type == SQLITE_INTEGER) return std::int64_t{sqlite3_column_int64(statement, column)};
  if (type == SQLITE_FLOAT) return sqlite3_column_double(statement, column);
  const auto* first = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
  const ByteView content(first, sqlite3_column_bytes(statement, column));
  return type == SQLITE_TEXT ? Value(AsText(content))
                             : Value(Bytes(content.begin(), content.end()));
}

}  // namespace

// A connection closed while a statement is kept closes once the statement is finalised.
Database::Database(const Path& file) : _connection(nullptr, sqlite3_close_v2) {
  // Every allocation would otherwise take a process-wide lock to keep figures that nothing reads.
  // This can only be set before the library starts, that is before the first connection, and every
  // connection is made here.
  [[maybe_unused]] static const int noMemoryFigures = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3* opened = nullptr;
  // One thread at a time uses a connection, so its own lock would only cost each call.
  const int status =
      sqlite3_open_v2(file.c_str(), &opened,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  _connection.reset(opened);
  Check(status);
  sqlite3_busy_timeout(opened, kBusyTimeoutMs);
  // Closing would otherwise copy the log into the file and wait for the disk twice, which on a
  // busy disk takes the better part of a second at every quit. A commit in the log outlives the
  // process as it always did; the next open reads the log, and copies it once it has grown.
  sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Set first, so that making a new file does not wait for the disk either.
  Run("PRAGMA synchronous = OFF");
  Run("PRAGMA journal_mode = WAL");
  Run("PRAGMA synchronous = NORMAL");
}

std::vector<List> Database::Run(const char* statement, const List& arguments) {
  sqlite3_stmt* prepared = &Prepared(statement);
  // The arguments' content is not copied, so no binding outlives this call.
  const auto clear = [](sqlite3_stmt* used) {
    sqlite3_reset(used);
    return sqlite3_clear_bindings(used);
  };
  const std::unique_ptr<sqlite3_stmt, decltype(clear)> guard(prepared, clear);
  int place = 0;
  for (const Value& argument : arguments) Check(Bind(prepared, ++place, argument));

  std::vector<List> rows;
  int status = sqlite3_step(prepared);
  for (; status == SQLITE_ROW; status = sqlite3_step(prepared)) {
    List& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(prepared); ++column) {
      row.Add(Cell(prepared, column));
    }
  }
  Check(status);
  return rows;
}

sqlite3_stmt& Database::Prepared(const char* statement) {
  if (const auto kept = _statements.find(std::string_view(statement)); kept != _statements.end()) {
    return *kept->second;
  }
  sqlite3_stmt* prepared = nullptr;
  const int status = sqlite3_prepare_v2(_connection.get(), statement, -1, &prepared, nullptr);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> held(prepared, sqlite3_finalize);
  Check(status);
  if (!prepared) throw DatabaseError("An empty statement", false);
  return *_statements.emplace(statement, std::move(held)).first->second;
}

void Database::Transaction(const std::function<void()>& statements) {
  Run("BEGIN IMMEDIATE");
  try {
    statements();
    Run("COMMIT");
  } catch (...) {
    // This fails harmlessly when the error has rolled back already.
    sqlite3_exec(_connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void Database::Check(int status) const {
  if (status == SQLITE_OK || status == SQLITE_DONE) return;
  // Our statements are fixed, so a plain error means that the file holds other tables.
  throw DatabaseError(sqlite3_errmsg(_connection.get()), status == SQLITE_NOTADB ||
                                                             status == SQLITE_CORRUPT ||
                                                             status == SQLITE_ERROR);
}

}  // namespace base
