/*
 * Keeps the settings in a map in memory and copies changes to a database table. Reads and writes
 * touch only the map, under one lock, and a change also notes its key as unsaved. A save turns the
 * noted keys into upserts, or into deletes where the map no longer has the key, within one
 * transaction, and forgets them only when that succeeds.
 */
#include "engine/storage/settings.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "base/convert.h"
#include "base/database.h"
#include "base/log.h"
#include "base/runtime.h"

namespace engine {
namespace {

// A save writes its keys several rows to a statement, as each statement costs more than a row.
// Places left without a row stay null and add nothing. A key that is there already keeps its row,
// so its index entry is left as it is.
constexpr std::size_t kRowsAtOnce = 8;

// Eight rows take 16 placeholders. Ten changed keys run the statement twice, with 16 values and
// then with 4, and the WHERE drops the six rows left null. The string is static, so the pointer
// stays good after the return.
const char* Upsert() {
  static const std::string statement = [] {
    std::string made = "INSERT INTO settings SELECT column1, column2 FROM (VALUES(?, ?)";
    for (std::size_t row = 1; row < kRowsAtOnce; ++row) made += ", (?, ?)";
    return made +
           ") WHERE column1 IS NOT NULL ON CONFLICT(key) DO UPDATE SET value = excluded.value";
  }();
  return statement.c_str();
}

struct Store {
  // Also the way back after a start with no room: what was written meanwhile wins over the file.
  void Connect() {
    base::Database opened(file);
    opened.Run("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)");
    // Compiled now, so that the first save costs its frame no more than the others.
    opened.Prepare(Upsert());
    for (const base::List& row : opened.Run("SELECT key, value FROM settings")) {
      const std::string key = base::ToText(row[0]);
      // A key deleted before a late connection is unsaved but not in the map; without this check
      // the file would bring it back.
      if (!unsaved.contains(key)) values[key] = row[1];
    }
    // Kept only once all rows are read: if anything above throws, the member stays empty and a
    // later save connects again.
    database = std::move(opened);
  }

  void SetAside() const {
    base::Path aside;
    int number = 0;
    do {
      aside = fmt::format("{}.damaged-{}", file.string(), ++number);
    } while (std::filesystem::exists(aside));
    std::filesystem::rename(file, aside);
    // These side files may not exist, so their errors are dropped. Left under the old name, they
    // could be taken for those of the new database.
    for (const std::string suffix : {"-wal", "-shm"}) {
      std::error_code missing;
      std::filesystem::rename(file.string() + suffix, aside.string() + suffix, missing);
    }
    base::Log::Error("The settings could not be read and were set aside as {0}", aside.string());
  }

  void WriteUnsaved() {
    if (!database) Connect();
    database->Transaction([this] {
      std::vector<base::Value> rows;
      rows.reserve(2 * std::min(unsaved.size(), kRowsAtOnce));
      const auto writeRows = [&] { database->Run(Upsert(), base::List(std::exchange(rows, {}))); };
      for (const std::string& key : unsaved) {
        if (const auto entry = values.find(key); entry != values.end()) {
          rows.emplace_back(key);
          rows.push_back(entry->second);
          if (rows.size() == 2 * kRowsAtOnce) writeRows();
        } else {
          database->Run("DELETE FROM settings WHERE key = ?", {key});
        }
      }
      if (!rows.empty()) writeRows();
    });
    unsaved.clear();
  }

  // Recursive, because SaveAsOne() holds it around its writes.
  std::recursive_mutex mutex;
  base::Path file;
  std::optional<base::Database> database;
  std::map<std::string, base::Value, std::less<>> values;
  std::set<std::string, std::less<>> unsaved;
  bool savingAsOne = false;
};

// Holds the lock for as long as it lives, as a temporary until the end of the full expression. The
// reference is declared first because the lock is made from it.
struct LockedStore {
  Store* operator->() const { return &store; }

  Store& store = base::Slot<Store>();
  std::lock_guard<std::recursive_mutex> lock{store.mutex};
};

base::Value Read(std::string_view key) {
  const LockedStore store;
  const auto entry = store->values.find(key);
  return entry == store->values.end() ? base::Value() : entry->second;
}

void Write(std::string_view key, base::Value value) {
  const LockedStore store;
  base::Value& held = store->values[std::string(key)];
  // A new key holds null here, which differs from a number or text, so it gets marked; writing the
  // value already held marks nothing.
  if (held == value) return;
  held = std::move(value);
  store->unsaved.emplace(key);
}

}  // namespace

void Settings::Open(const base::Path& file) {
  const LockedStore store;
  store->file = file;
  base::LogFailure([&] {
    try {
      store->Connect();
    } catch (const base::DatabaseError& error) {
      // Errors other than damage leave the file where it is.
      if (!error.damaged) throw;
      store->SetAside();
      store->Connect();
    }
  });
}

bool Settings::HasKey(std::string_view key) { return LockedStore()->values.contains(key); }

int Settings::GetInt(std::string_view key, int fallback) {
  const base::Value value = Read(key);
  return value.Is<std::int64_t>() ? base::TryConvert<int>(value).value_or(fallback) : fallback;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
  const base::Value value = Read(key);
  const std::string* text = value.If<std::string>();
  return text ? *text : std::string(fallback);
}

void Settings::SetInt(std::string_view key, int value) { Write(key, std::int64_t{value}); }
void Settings::SetString(std::string_view key, std::string value) { Write(key, std::move(value)); }

void Settings::DeleteKey(std::string_view key) {
  const LockedStore store;
  store->values.erase(std::string(key));
  store->unsaved.emplace(key);
}

void Settings::DeleteAll() {
  const LockedStore store;
  for (const auto& [key, value] : std::exchange(store->values, {})) store->unsaved.insert(key);
}

bool Settings::Save() {
  try {
    const LockedStore store;
    if (!store->savingAsOne && !store->unsaved.empty()) store->WriteUnsaved();
    return true;
  } catch (const base::DatabaseError& error) {
    base::Log::Error("The settings could not be saved: {0}", error.what());
    return false;
  }
}

// The lock is held throughout, so other threads' reads and writes wait. An inner call puts the
// flag back to true, so its Save() writes nothing; the outermost puts back false, and its Save()
// writes everything. If `writes` throws, the changes stay in memory for a later save.
bool Settings::SaveAsOne(const std::function<void()>& writes) {
  const LockedStore store;
  const bool nested = std::exchange(store->savingAsOne, true);
  try {
    writes();
  } catch (...) {
    store->savingAsOne = nested;
    throw;
  }
  store->savingAsOne = nested;
  return Save();
}

}  // namespace engine
