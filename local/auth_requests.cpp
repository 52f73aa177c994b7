/*
 * Finds or makes the account behind a request that carries credentials, outside logins or a
 * restore token. Login and registration only note the user in the call, and the backend moves it
 * into the session once the transaction has succeeded. The other handlers leave the session's user
 * alone: they look up or bind a login, or issue new credentials with which the client can then log
 * in.
 */
#include <chrono>

#include "local/requests.h"

namespace local {
namespace {

// The social stand-in's token is this and the user's id. For the other providers the login, a
// device's own id, is the only secret there is.
constexpr std::string_view kSocialProvider = "fb";
constexpr std::string_view kSocialTokenPrefix = "local-test-";
// Counts all the entries of a registration, also those that are dropped later as unproven.
constexpr std::size_t kMostProviders = 16;

struct ProviderLogin {
  explicit ProviderLogin(const QuarnObject& data)
      : provider(RequireText(data, "provider")),
        login(RequireText(data, "login")),
        proven(provider != kSocialProvider ||
               data["auth"] == std::string(kSocialTokenPrefix) + login) {}

  std::optional<UserId> Owner(Accounts& accounts) const {
    return accounts.OwnerOf(provider, login);
  }

  // Members are initialised in this order and `proven` is worked out from the other two, so it has
  // to stay last.
  std::string provider;
  std::string login;
  bool proven;
};

ProviderLogin RequireProvenLogin(const QuarnObject& data) {
  ProviderLogin login(data);
  if (!login.proven) throw Refusal(ErrorCodes::WRONG_TOKEN);
  return login;
}

// The keys are parameters because AuthBind needs "login" for the outside login and so carries its
// credentials under other names. Whether the uid is known is asked only after a failure, to tell a
// wrong password from an unknown user.
UserId RequireCredentials(Call& call, std::string_view uidKey, std::string_view passwordKey) {
  const auto uid = call.data.SafeGetValue<std::string>(uidKey);
  const auto password = call.data.SafeGetValue<std::string>(passwordKey);
  if (const auto user = call.accounts.Authenticate(uid, password)) return *user;
  throw Refusal(call.accounts.KnowsUid(uid) ? ErrorCodes::LOGIN_DATA_WRONG
                                            : ErrorCodes::NO_SUCH_USER);
}

// The answer is the one place where the new password appears in clear, since the accounts keep
// just its hash.
QuarnObject NewCredentials(Call& call, UserId user) {
  const Accounts::Credentials credentials = call.accounts.IssueCredentials(user);
  return {{"id", user}, {"uid", credentials.uid}, {"password", credentials.password}};
}

// A social login comes here without its token; the client binds that one after it has logged in.
std::vector<ProviderLogin> ProvenLogins(const base::List& auths) {
  if (auths.Count() > kMostProviders) throw Refusal(ErrorCodes::PARAMS_WRONG);
  std::vector<ProviderLogin> logins;
  for (const base::Value& entry : auths) {
    // An entry that is no map becomes an empty object, and its missing provider refuses the whole
    // registration. An unproven login is merely passed over.
    ProviderLogin login(base::TryConvert<QuarnObject>(entry).value_or(QuarnObject()));
    if (login.proven) logins.push_back(std::move(login));
  }
  return logins;
}

}  // namespace

QuarnObject Login(Call& call) {
  // The empty answer is never sent: for this type the backend answers with the login data.
  call.logsIn = RequireCredentials(call, "login", "auth");
  return {};
}

// A device that is bound already, as after a reinstall, gets its account back.
QuarnObject RegisterAndLogin(Call& call) {
  const auto logins = ProvenLogins(call.data.SafeGetValue<base::List>("auths"));
  std::optional<UserId> known;
  // The first login that has an owner decides the account. With no owner among them, or no logins
  // at all, a new account is made.
  for (const ProviderLogin& login : logins) {
    if (!known) known = login.Owner(call.accounts);
  }
  const UserId user = known ? *known : call.accounts.Create();
  if (!known) {
    const auto now = std::chrono::floor<std::chrono::seconds>(call.clock.UtcNow());
    // Goes straight to the accounts, because the attribute requests refuse to write this key. The
    // value is in whole seconds since the epoch.
    call.accounts.SetAttribute(user, kRegistrationTime, now.time_since_epoch().count());
  }

  base::List bound;
  for (const ProviderLogin& login : logins) {
    // Bind would take a login away from its owner, so those of other accounts are skipped. If the
    // first belongs to user 7 and the second to user 9, the device gets account 7, only the first
    // is bound, and 9 keeps the second.
    if (login.Owner(call.accounts).value_or(user) != user) continue;
    call.accounts.Bind(login.provider, login.login, user);
    bound.Add(base::Map{{"provider", login.provider}});
  }

  call.logsIn = user;
  QuarnObject answer = NewCredentials(call, user);
  answer.Merge({{"registrationDone", !known}, {"authsBinded", bound}});
  return answer;
}

QuarnObject AuthExists(Call& call) {
  const std::optional<UserId> owner = ProviderLogin(call.data).Owner(call.accounts);
  if (!owner) throw Refusal(ErrorCodes::NO_SUCH_AUTH);
  // The id in the request may be left over from before a change of account.
  const UserId asker = call.caller.value_or(call.data.SafeGetValue<UserId>("userID"));
  return {{"isSame", *owner == asker}, {"name", Accounts::NameOf(*owner)}};
}

QuarnObject AuthBind(Call& call) {
  // The account comes from the credentials in the request, not from the session.
  const UserId user = RequireCredentials(call, "loginInt", "authInt");
  const ProviderLogin login = RequireProvenLogin(call.data);
  call.accounts.Bind(login.provider, login.login, user);
  return {};
}

QuarnObject AuthReset(Call& call) {
  const std::optional<UserId> owner = RequireProvenLogin(call.data).Owner(call.accounts);
  if (!owner) throw Refusal(ErrorCodes::NO_SUCH_AUTH);
  return NewCredentials(call, *owner);
}

QuarnObject AuthRestore(Call& call) {
  // Claiming the token and issuing the credentials share one transaction, so if the second fails
  // the token is not used up.
  const auto user = call.accounts.ClaimRestoreToken(RequireText(call.data, "token"));
  if (!user) throw Refusal(ErrorCodes::WRONG_TOKEN);
  return NewCredentials(call, *user);
}

}  // namespace local
