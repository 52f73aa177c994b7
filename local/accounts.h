// What the local backend keeps: accounts, their credentials, the outside logins that are bound to
// them, and their attributes. One thread at a time. Every operation throws base::DatabaseError, and
// a write that has returned survives the process being killed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/database.h"

namespace local {

using UserId = int;

// 192 random bits as text.
std::string NewSecret();

class Accounts {
 public:
  struct Credentials {
    std::string uid;
    std::string password;
  };

  explicit Accounts(const base::Path& file);

  // Keeps everything that `changes` does, or nothing when it throws.
  void Transaction(const std::function<void()>& changes) { _database.Transaction(changes); }

  UserId Create();
  bool Exists(UserId user);
  static std::string NameOf(UserId user);
  static std::optional<UserId> UserNamed(std::string_view name);

  // Each device gets its own, and earlier ones keep working. Only a hash of the password is kept.
  Credentials IssueCredentials(UserId user);
  bool KnowsUid(std::string_view uid);
  std::optional<UserId> Authenticate(std::string_view uid, std::string_view password);

  // What a player who has lost the device is given to get the account back. It works once.
  std::string IssueRestoreToken(UserId user);
  std::optional<UserId> ClaimRestoreToken(std::string_view token);

  // Takes the login away from any other account.
  void Bind(std::string_view provider, std::string_view login, UserId user);
  std::optional<UserId> OwnerOf(std::string_view provider, std::string_view login);

  // The ones that have been set, sorted by key.
  base::Map Attributes(UserId user);
  void SetAttribute(UserId user, std::string_view key, const base::Value& value);

 private:
  std::optional<UserId> FindUser(const char* statement, const base::List& arguments);

  base::Database _database;
};

}  // namespace local
