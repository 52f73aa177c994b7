// Read the attributes of any account over an open connection, without a login. Main thread. A
// callback comes at most once, with the code "error" when there is no communicator or the answer
// has no data; the getter need not outlive its call.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/core/client/communicator.h"

namespace Tavro::Quarn {

// Asks the authentication service about the account that a provider's login is bound to.
class UnauthorizedUserAttributeGetter {
 public:
  // Error code, user name, key, value.
  using GetUserAttributeCallback = base::Delegate<const std::string&, const std::string&,
                                                  const std::string&, const base::Value&>;

  explicit UnauthorizedUserAttributeGetter(base::Handle<QuarnCommunicator> communicator)
      : _communicator(std::move(communicator)) {}

  void GetUserAttribute(const std::string& providerId, const std::string& userId,
                        const std::string& key, const GetUserAttributeCallback& callback) const;

 private:
  base::Handle<QuarnCommunicator> _communicator;
};

class UserAttributeGetter {
 public:
  // Error code, key, value.
  using GetUserAttributeCallback =
      base::Delegate<const std::string&, const std::string&, const base::Value&>;
  // Error code, and the values by key.
  using GetUserAttributesCallback =
      base::Delegate<const std::string&, const std::optional<QuarnObject>&>;

  explicit UserAttributeGetter(base::Handle<QuarnCommunicator> communicator)
      : _communicator(std::move(communicator)) {}

  void GetUserAttribute(int userId, const std::string& key,
                        const GetUserAttributeCallback& callback) const;
  void GetUserAttribute(const std::string& providerId, const std::string& loginId,
                        const std::string& key, const GetUserAttributeCallback& callback) const;
  void GetUserAttributes(int userId, const std::vector<std::string>& keys,
                         const GetUserAttributesCallback& callback) const;
  void GetUserAttributes(const std::string& providerId, const std::string& loginId,
                         const std::vector<std::string>& keys,
                         const GetUserAttributesCallback& callback) const;

 private:
  void GetOne(QuarnObject account, const std::string& key,
              const GetUserAttributeCallback& callback) const;
  void GetMany(QuarnObject account, const std::vector<std::string>& keys,
               const GetUserAttributesCallback& callback) const;

  base::Handle<QuarnCommunicator> _communicator;
};

}  // namespace Tavro::Quarn
