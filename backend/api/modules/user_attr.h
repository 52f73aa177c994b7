// The values that the server keeps for each player, by name and as the game's typed set. Main
// thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/api/api_module.h"
#include "backend/api/attributes/user_attributes.h"
#include "backend/api/record.h"

namespace Tavro::Quarn::Api {

// One attribute as the server's answers carry it. The value stays a raw base::Value, since its
// type depends on the key; the typed view is UserAttributes().
struct UserAttribute : Record<UserAttribute> {
  UserAttribute() = default;
  UserAttribute(const QuarnObject& data) { ReadFields(*this, data); }

  std::string key;
  base::Value val;

  static void Fields(auto& self, auto field) {
    field("key", self.key);
    field("val", self.val);
  }
};

// One element of a SetMulti request: an attribute with the action to apply to it. The action is
// plain text that this code passes on unchecked.
struct UserAttributeSetMulti : Record<UserAttributeSetMulti> {
  UserAttributeSetMulti() = default;
  UserAttributeSetMulti(const QuarnObject& data) { ReadFields(*this, data); }
  // Takes its arguments by value and moves them in. In each initializer the name inside std::move
  // is the parameter, which hides the member of the same name.
  UserAttributeSetMulti(std::string key, base::Value val, std::string action)
      : key(std::move(key)), val(std::move(val)), action(std::move(action)) {}

  std::string key;
  base::Value val;
  std::string action;

  static void Fields(auto& self, auto field) {
    field("key", self.key);
    field("val", self.val);
    field("action", self.action);
  }
};

// Offers two views of the same server data: the requests by key, whose answers go to their
// callbacks, and the typed set behind UserAttributes(). The bool of a request is what Send
// returns, so a failure on the server shows up just in the callback's error code.
class QuarnApiModuleUserAttr : public QuarnApiModule {
 public:
  using GetCallback =
      Callback<void(const std::string& errorCode, const std::string& key, const std::string& login,
                    const std::string& provider, int userID, const base::Value& val)>;
  using SetCallback =
      Callback<void(const std::string& errorCode, const std::string& key, const base::Value& val)>;
  using IncCallback = Callback<void(const std::string& errorCode, const std::string& key, int val)>;
  using DecCallback = Callback<void(const std::string& errorCode, const std::string& key, int val)>;
  using GetMultiCallback =
      Callback<void(const std::string& errorCode, const std::vector<UserAttribute>& o_data,
                    const std::string& key, const std::string& login, const std::string& provider,
                    const std::string& tag, int userID, const std::string& userName)>;
  using SetMultiCallback =
      Callback<void(const std::string& errorCode, const std::vector<UserAttribute>& o_data,
                    const std::string& key)>;
  using GetAllCallback = Callback<void(const std::string& errorCode,
                                       const std::shared_ptr<Api::UserAttributes>& data)>;
  using GetPrivateCallback =
      Callback<void(const std::string& errorCode, const std::vector<UserAttribute>& o_data)>;
  using GetPublicCallback =
      Callback<void(const std::string& errorCode, const std::vector<UserAttribute>& o_data)>;

  explicit QuarnApiModuleUserAttr(AbstractQuarnApiService& quarnApiService);

  // userID and the optional texts are passed through IfSet, and their defaults are 0 and empty.
  bool Get(std::string_view key, const OptionalText& login = {}, const OptionalText& provider = {},
           int userID = 0, const GetCallback& callback = {});
  bool Set(std::string_view key, const base::Value& val, const SetCallback& callback = {});
  // The argument is the step, sent as "val"; the callback's val is read from the answer under the
  // same key.
  bool Inc(std::string_view key, int val, const IncCallback& callback = {});
  bool Dec(std::string_view key, int val, const DecCallback& callback = {});
  bool GetMulti(const std::vector<std::string>& keys, const OptionalText& login = {},
                const OptionalText& provider = {}, const OptionalText& tag = {}, int userID = 0,
                const OptionalText& userName = {}, const GetMultiCallback& callback = {});
  bool SetMulti(const std::vector<UserAttributeSetMulti>& data,
                const SetMultiCallback& callback = {});
  // Calls back one turn of the main loop after the answer, whose values are then stored.
  bool GetAll(const GetAllCallback& callback = {});
  bool GetPrivate(const GetPrivateCallback& callback = {});
  // Takes no keys, unlike GetMulti; the arguments just say whose attributes are wanted.
  bool GetPublic(const OptionalText& login = {}, const OptionalText& provider = {}, int userID = 0,
                 const OptionalText& userName = {}, const GetPublicCallback& callback = {});

  // The method has the same name as the type and hides it inside the class, so the type has to be
  // written Api::UserAttributes here. It may be called before GetAll is answered; Initialized()
  // tells the two states apart.
  std::shared_ptr<Api::UserAttributes> UserAttributes() { return Share(_userAttributes); }
  // Whether GetAll has been answered, even if with an error.
  bool Initialized() const { return _initialized; }

 private:
  // Built on the same service as the module, from which it gets its values by itself; GetAll
  // relies on it having them before the request is answered.
  Api::UserAttributes _userAttributes;
  // Goes from false to true once and is not cleared again, so a later GetAll that fails leaves it
  // true.
  bool _initialized = false;
};

}  // namespace Tavro::Quarn::Api
