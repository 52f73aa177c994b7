/*
 * Answers the requests that read or write account attributes. A read first settles whose
 * attributes are meant, and takes values from the stored ones laid over a set of defaults. A write
 * works on one copy of the caller's attributes, stores each change and notes in the call those
 * that differ from before, for the backend to push to the account's other sessions. Refusals leave
 * as exceptions, and since the backend runs a handler inside a transaction, a batch refused
 * halfway stores nothing.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "local/requests.h"

namespace local {
namespace {

using base::List;
using base::Map;
using base::Value;

// Every other attribute is read by its owner only.
constexpr std::array<std::string_view, 3> kPublicKeys = {"currentLevel", "trueLevel",
                                                         kRegistrationTime};
// Bounds both the attributes of one account, unset defaults included, and the elements of one
// request's list.
constexpr std::size_t kMostAttributes = 256;

bool IsPublic(std::string_view key) { return std::ranges::count(kPublicKeys, key) > 0; }

// The client does not send the first value that one of its attributes ever holds, so those that are
// unset are listed with their zero, to be that first value.
Map AttributesOf(Call& call, UserId user) {
  Map attributes{{"facebookBlob", nullptr},
                 {kRegistrationTime, 0},
                 {"levelsData", nullptr},
                 {"currentLevel", 0}};
  // The stored values go in last, so that they replace the defaults.
  attributes.Merge(call.accounts.Attributes(user));
  return attributes;
}

Map Entry(std::string_view key, const Value& value) { return {{"key", key}, {"val", value}}; }

// Checks no access itself: the caller pairs the user with a fitting filter. As `wanted` is a plain
// function pointer, a lambda given here cannot capture anything.
QuarnObject Listing(Call& call, UserId user, bool (*wanted)(std::string_view key)) {
  List entries;
  for (const auto& [key, value] : AttributesOf(call, user)) {
    if (wanted(key)) entries.Add(Entry(key, value));
  }
  return {{"data", entries}};
}

// The account that a read names in one of three ways, or else the caller's.
UserId SubjectOf(Call& call) {
  // The first name present decides, and the later ones are not looked at. One that leads nowhere
  // is refused and does not fall back to the caller, so a mistyped "userID" never yields the
  // caller's own data.
  const QuarnObject& data = call.data;
  std::optional<UserId> user;
  if (data.Contains("userID")) {
    user = base::TryConvert<UserId>(data["userID"]);
  } else if (data.Contains("login")) {
    user = call.accounts.OwnerOf(RequireText(data, "provider"), RequireText(data, "login"));
  } else if (data.Contains("userName")) {
    user = Accounts::UserNamed(RequireText(data, "userName"));
  } else if (call.caller) {
    user = call.caller;
  } else {
    throw Refusal(kNotLoggedIn);
  }
  // The check is needed even when there is an id: "userID" is whatever the request says, and
  // UserNamed is static, so it cannot look into the database.
  if (!user || !call.accounts.Exists(*user)) throw Refusal(ErrorCodes::USER_NOT_FOUND);
  return *user;
}

// Without a login `call.caller` is empty and equals no subject, which leaves the public keys only.
void CheckReadable(const Call& call, UserId subject, std::string_view key) {
  if (call.caller != subject && !IsPublic(key)) throw Refusal(kAccessDenied);
}

// An answer that tells whose attributes it holds, in the words of the request.
QuarnObject AnswerAbout(const Call& call, UserId subject, const Map& members) {
  QuarnObject answer{{"userID", subject}, {"userName", Accounts::NameOf(subject)}};
  for (const char* key : {"login", "provider", "tag"}) {
    if (call.data[key].Is<std::string>()) answer.Set(key, call.data[key]);
  }
  answer.Merge(members);
  return answer;
}

// The sum is taken in 64 bits so that the range check sees the true result: 2147483647 plus 1
// gives 2147483648, which is refused instead of wrapping. A null `current` counts as 0, so
// "levelsData" while unset can be counted up too.
int Add(const Value& current, const Value& amount, int sign) {
  const auto from = current.IsNull() ? 0 : base::TryConvert<int>(current);
  const auto step = base::TryConvert<int>(amount);
  if (!from || !step) throw Refusal(ErrorCodes::PARAMS_WRONG);
  const std::int64_t sum = *from + std::int64_t{*step} * sign;
  if (!std::in_range<int>(sum)) throw Refusal(ErrorCodes::PARAMS_WRONG);
  return static_cast<int>(sum);
}

// The transports bring one number in different widths.
bool IsSame(const Value& stored, const Value& value) {
  // Compares the JSON text, in which a 5 held in 32 bits and a 5 held in 64 bits read the same.
  return QuarnObject::ConvertToJSONString(stored) == QuarnObject::ConvertToJSONString(value);
}

// Applies one {"key", "val"} to the caller's `attributes`, and gives the entry as it now stands.
Map Write(Call& call, Map& attributes, const QuarnObject& change, std::string_view action) {
  const std::string key = RequireText(change, "key");
  if (key == kRegistrationTime) throw Refusal(kAccessDenied);
  // Only a new key can hit the limit. An account that is full can still change what it has.
  if (!attributes.Contains(key) && attributes.Count() >= kMostAttributes) {
    throw Refusal(ErrorCodes::PARAMS_WRONG);
  }

  Value value = change["val"];
  if (action == "inc" || action == "dec") {
    value = Add(attributes[key], value, action == "inc" ? 1 : -1);
  } else if (action != "set") {
    throw Refusal(ErrorCodes::PARAMS_WRONG);
  }

  Map entry = Entry(key, value);
  // This has to come before `attributes` is updated, or the value would be compared with itself.
  // An equal value is still stored below: setting "currentLevel" to 0 on a new account pushes
  // nothing, yet from then on the 0 is a stored one.
  if (!IsSame(attributes[key], value)) call.changedAttributes.Add(entry);
  call.accounts.SetAttribute(call.caller.value(), key, value);
  // Later changes of the same batch build on this one: two "inc" by 2 on a 3 give 5 and then 7.
  attributes.Set(key, std::move(value));
  return entry;
}

// The request's data is itself the one change. `caller` is there because the backend's table lets
// these types through only with a login.
QuarnObject WriteOne(Call& call, std::string_view action) {
  Map attributes = AttributesOf(call, call.caller.value());
  return Write(call, attributes, call.data, action);
}

// A missing list is refused, while an empty one passes and leads to an empty answer.
List RequireList(const QuarnObject& data, std::string_view key) {
  const std::optional<List> list = data.GetList(key);
  if (!list || list->Count() > kMostAttributes) throw Refusal(ErrorCodes::PARAMS_WRONG);
  return *list;
}

}  // namespace

QuarnObject GetAttribute(Call& call) {
  const UserId subject = SubjectOf(call);
  const std::string key = RequireText(call.data, "key");
  CheckReadable(call, subject, key);
  return AnswerAbout(call, subject, Entry(key, AttributesOf(call, subject)[key]));
}

// The same answer, with the owner's name repeated under "name".
QuarnObject AuthGetAttribute(Call& call) {
  QuarnObject answer = GetAttribute(call);
  answer.Set("name", answer["userName"]);
  return answer;
}

QuarnObject GetAttributes(Call& call) {
  const UserId subject = SubjectOf(call);
  const Map attributes = AttributesOf(call, subject);
  // A key that is asked for twice is answered once.
  Map found;
  // One key that the caller may not read refuses the whole request; it is not merely left out.
  for (const Value& element : RequireList(call.data, "keys")) {
    const auto* key = element.If<std::string>();
    if (!key) throw Refusal(ErrorCodes::PARAMS_WRONG);
    CheckReadable(call, subject, *key);
    found.Set(*key, attributes[*key]);
  }
  List entries;
  for (const auto& [key, value] : found) entries.Add(Entry(key, value));
  return AnswerAbout(call, subject, {{"data", entries}});
}

QuarnObject GetPublicAttributes(Call& call) { return Listing(call, SubjectOf(call), IsPublic); }

// Takes the caller's own id and ignores any other account that the request names, as
// GetAllAttributes does.
QuarnObject GetPrivateAttributes(Call& call) {
  return Listing(call, call.caller.value(), [](std::string_view key) { return !IsPublic(key); });
}

QuarnObject GetAllAttributes(Call& call) {
  return Listing(call, call.caller.value(), [](std::string_view) { return true; });
}

QuarnObject SetAttribute(Call& call) { return WriteOne(call, "set"); }
QuarnObject IncrementAttribute(Call& call) { return WriteOne(call, "inc"); }
QuarnObject DecrementAttribute(Call& call) { return WriteOne(call, "dec"); }

QuarnObject SetAttributes(Call& call) {
  Map attributes = AttributesOf(call, call.caller.value());
  List entries;
  for (const Value& element : RequireList(call.data, "data")) {
    // An element that is no map turns into an empty object, which Write refuses for its missing
    // key.
    const auto change = base::TryConvert<QuarnObject>(element).value_or(QuarnObject());
    const std::string action = change.SafeGetString("action");
    entries.Add(Write(call, attributes, change, action.empty() ? "set" : action));
  }
  return {{"data", entries}};
}

}  // namespace local
