// The requests that the backend knows, each a function from a call to the data of its answer. The
// hosts' thread, inside a transaction of the accounts.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "local/backend.h"

namespace local {

// Thrown by a request: what it has stored is undone, and the answer has this error code.
struct Refusal : std::runtime_error {
  using runtime_error::runtime_error;
};

// In Unix seconds.
inline constexpr char kRegistrationTime[] = "regTS";

struct Call {
  Accounts& accounts;
  const base::Clock& clock;
  const QuarnObject data;
  // Who is logged in, if anyone.
  const std::optional<UserId> caller;

  // What the backend does once the request has been stored.
  std::optional<UserId> logsIn;
  base::List changedAttributes;
};

// A member that is a short text and not empty. Refuses anything else.
std::string RequireText(const QuarnObject& data, std::string_view key);

QuarnObject Login(Call& call);
QuarnObject RegisterAndLogin(Call& call);
QuarnObject AuthExists(Call& call);
QuarnObject AuthBind(Call& call);
QuarnObject AuthReset(Call& call);
QuarnObject AuthRestore(Call& call);

QuarnObject AuthGetAttribute(Call& call);
QuarnObject GetAttribute(Call& call);
QuarnObject GetAttributes(Call& call);
QuarnObject GetPublicAttributes(Call& call);
QuarnObject GetPrivateAttributes(Call& call);
QuarnObject GetAllAttributes(Call& call);
QuarnObject SetAttribute(Call& call);
QuarnObject SetAttributes(Call& call);
QuarnObject IncrementAttribute(Call& call);
QuarnObject DecrementAttribute(Call& call);

}  // namespace local
