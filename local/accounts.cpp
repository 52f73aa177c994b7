/*
 * Keeps accounts, their credentials, restore tokens, outside logins and attributes in one SQLite
 * file. The constructor creates the tables, so every other method can rely on them. Questions that
 * end in an account go through FindUser, which turns a missing row into an empty result. Passwords
 * and restore tokens are stored only as hashes; the plain text leaves once, in the value returned
 * by the method that issues it.
 */
#include "local/accounts.h"

#include "backend/core/message/message_pack.h"
#include "base/convert.h"
#include "base/digest.h"
#include "base/random.h"
#include "base/text.h"

namespace local {
namespace {

constexpr std::string_view kNamePrefix = "Player";

// Run each time the file is opened, so every statement must be harmless when repeated. A table
// that already exists is left as it is: a column added here does not reach older files.
// AUTOINCREMENT keeps the id of a deleted account from being given out again.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY AUTOINCREMENT)",
    "CREATE TABLE IF NOT EXISTS credentials("
    "uid TEXT PRIMARY KEY, password_hash TEXT NOT NULL, account INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS restore_tokens(hash TEXT PRIMARY KEY, account INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS bindings("
    "provider TEXT, login TEXT, account INTEGER NOT NULL, PRIMARY KEY(provider, login))",
    "CREATE TABLE IF NOT EXISTS attributes("
    "account INTEGER, key TEXT, value BLOB NOT NULL, PRIMARY KEY(account, key))",
};

// The secrets are random and far too long to guess, so they need no salt and no slow hash.
std::string HashOf(std::string_view secret) {
  // The same secret always gives the same hash, which lets queries look a row up by it; a salt per
  // row would break that.
  return base::ToHex(base::Sha256(base::AsBytes(secret)));
}

// A value is stored as the MessagePack of {"val": value}, which keeps its kind.
base::Bytes Pack(const base::Value& value) {
  base::Bytes bytes;
  Tavro::MessagePack::MessagePackSerializerNonAlloc writer;
  // Serialize reports how much it wrote, and the buffer is cut to that length, so no spare bytes
  // reach the database.
  bytes.resize(writer.Serialize(bytes, {{"val", value}}).size());
  return bytes;
}

base::Value Unpack(const base::Value& cell) {
  const auto bytes = base::Convert<base::Bytes>(cell);
  return base::Convert<base::Map>(Tavro::MessagePack::MessagePackDeserializer::Parse(bytes))["val"];
}

}  // namespace

// 24 random bytes are 192 bits, written as 48 hex digits.
std::string NewSecret() { return base::ToHex(base::SecureRandomBytes(24)); }

Accounts::Accounts(const base::Path& file) : _database(file) {
  for (const char* statement : kSchema) _database.Run(statement);
}

// Reads the first column of the first row, so a statement must put the account id there. It also
// serves statements that write, as long as they end in RETURNING, as in Create and
// ClaimRestoreToken.
std::optional<UserId> Accounts::FindUser(const char* statement, const base::List& arguments) {
  const std::vector<base::List> rows = _database.Run(statement, arguments);
  return rows.empty() ? std::nullopt : base::TryConvert<UserId>(rows[0][0]);
}

UserId Accounts::Create() {
  return FindUser("INSERT INTO accounts DEFAULT VALUES RETURNING id", {}).value();
}

bool Accounts::Exists(UserId user) {
  return FindUser("SELECT id FROM accounts WHERE id = ?", {user}).has_value();
}

std::string Accounts::NameOf(UserId user) {
  return std::string(kNamePrefix) + std::to_string(user);
}

// The reverse of NameOf: "Player42" gives 42. It only reads the text and does not ask whether such
// an account exists; Exists does.
std::optional<UserId> Accounts::UserNamed(std::string_view name) {
  if (!name.starts_with(kNamePrefix)) return std::nullopt;
  return base::ParseInteger<UserId>(name.substr(kNamePrefix.size()));
}

// Adds a pair and leaves earlier ones valid, so an account may have several. The uid is stored as
// it is, since KnowsUid searches for it.
Accounts::Credentials Accounts::IssueCredentials(UserId user) {
  Credentials credentials{.uid = NewSecret(), .password = NewSecret()};
  _database.Run("INSERT INTO credentials VALUES(?, ?, ?)",
                {credentials.uid, HashOf(credentials.password), user});
  return credentials;
}

bool Accounts::KnowsUid(std::string_view uid) {
  return FindUser("SELECT account FROM credentials WHERE uid = ?", {uid}).has_value();
}

// An unknown uid and a wrong password give the same empty result; KnowsUid tells them apart.
std::optional<UserId> Accounts::Authenticate(std::string_view uid, std::string_view password) {
  return FindUser("SELECT account FROM credentials WHERE uid = ? AND password_hash = ?",
                  {uid, HashOf(password)});
}

std::string Accounts::IssueRestoreToken(UserId user) {
  std::string token = NewSecret();
  _database.Run("INSERT INTO restore_tokens VALUES(?, ?)", {HashOf(token), user});
  return token;
}

std::optional<UserId> Accounts::ClaimRestoreToken(std::string_view token) {
  // Finding and deleting are one statement, so a token works once: a second claim finds no row.
  return FindUser("DELETE FROM restore_tokens WHERE hash = ? RETURNING account", {HashOf(token)});
}

// A login belongs to one account at a time. Binding it again moves it to the new user, while one
// user may hold many logins.
void Accounts::Bind(std::string_view provider, std::string_view login, UserId user) {
  _database.Run("INSERT OR REPLACE INTO bindings VALUES(?, ?, ?)", {provider, login, user});
}

std::optional<UserId> Accounts::OwnerOf(std::string_view provider, std::string_view login) {
  return FindUser("SELECT account FROM bindings WHERE provider = ? AND login = ?",
                  {provider, login});
}

base::Map Accounts::Attributes(UserId user) {
  base::Map attributes;
  for (const base::List& row :
       _database.Run("SELECT key, value FROM attributes WHERE account = ? ORDER BY key", {user})) {
    attributes.Set(base::ToText(row[0]), Unpack(row[1]));
  }
  return attributes;
}

void Accounts::SetAttribute(UserId user, std::string_view key, const base::Value& value) {
  // Replaces an earlier value of the same key. A null value is packed like any other, so it is
  // stored as a blob and passes the NOT NULL rule.
  _database.Run("INSERT OR REPLACE INTO attributes VALUES(?, ?, ?)", {user, key, Pack(value)});
}

}  // namespace local
