/*
 * Plays a social network with a fixed table of test profiles and keeps the login in the settings.
 * Init restores the profile and its permissions, and has to come before LogIn, which otherwise
 * answers with an error. LogIn shows a dialog through StandInViews; a choice there ends in
 * SetLogin, as LogOut does, so the members and the settings change together. Graph requests are
 * answered from the current profile, and results are posted to the main thread.
 */
#include "sdk/social/local_social.h"

#include <algorithm>

#include "base/convert.h"
#include "base/json.h"
#include "base/text.h"
#include "base/waits.h"
#include "engine/storage/settings.h"
#include "sdk/journal.h"

namespace sdk {
namespace {

using engine::Settings;

constexpr Journal kJournal("social");
constexpr std::string_view kUserKey = "LocalSocial.User";
constexpr std::string_view kPermissionsKey = "LocalSocial.Permissions";

// The same on every machine, so that two data folders can share an account.
constexpr TestProfile kProfiles[] = {
    {"100001", "Alex", "Tester"},
    {"100002", "Robin", "Tester"},
    {"100003", "Sam", "Tester"},
};

// Points into the constant table, so the result may be kept in _profile for the whole run. An id
// that is not there gives null, which means that nobody is logged in.
const TestProfile* FindProfile(std::string_view id) {
  const auto* found = std::ranges::find(kProfiles, id, &TestProfile::id);
  return found == std::end(kProfiles) ? nullptr : found;
}

base::Map FieldsOf(const TestProfile& profile) {
  return {{"id", profile.id},
          {"first_name", profile.firstName},
          {"last_name", profile.lastName},
          {"email", base::ToLower(profile.firstName) + "@example.invalid"},
          {"picture", base::Map{{"data", base::Map{{"is_silhouette", true}, {"url", ""}}}}}};
}

// Posted, so that the callback does not run inside the request that it answers.
void Answer(Social::Callback callback, Social::Result result) {
  base::PostToMain(
      [callback = std::move(callback), result = std::move(result)] { callback(result); });
}

}  // namespace

void LocalSocial::Init(base::Delegate<> completed, base::Delegate<bool> gameShown) {
  kJournal.Record("Init");
  // An empty delegate leaves the one from an earlier Init in place.
  if (gameShown) _gameShown = std::move(gameShown);
  _profile = FindProfile(Settings::GetString(kUserKey));
  _permissions = base::Split(Settings::GetString(kPermissionsKey), ',');
  // Splitting can leave empty pieces, which would otherwise be handed out as permissions in the
  // token.
  std::erase(_permissions, "");
  _initialized = true;
  base::PostToMain(std::move(completed));
}

void LocalSocial::ActivateApp() { kJournal.Record("ActivateApp"); }

void LocalSocial::LogAppEvent(std::string_view name, float value, const base::Map& parameters) {
  kJournal.Record("LogAppEvent", {{"name", name}, {"value", value}, {"properties", parameters}});
}

std::optional<Social::AccessToken> LocalSocial::CurrentAccessToken() const {
  if (!_profile) return std::nullopt;
  const std::string id(_profile->id);
  return AccessToken{.userId = id, .tokenString = "local-test-" + id, .permissions = _permissions};
}

void LocalSocial::LogIn(std::vector<std::string> readPermissions, Callback callback) {
  kJournal.Record("LogIn", {{"permissions", base::List::Of(readPermissions)}});
  StandInViews* views = base::FindSlot<StandInViews>();
  if (!_initialized || !views) {
    Answer(std::move(callback), {.error = "The test login is not available"});
    return;
  }
  // A double tap opens one dialog.
  const bool dialogIsOpen = std::exchange(_pendingLogin, std::move(callback)).has_value();
  // While the dialog is open, the newest callback is the one that will be answered, and the
  // permissions stay those of the call that opened it.
  if (!dialogIsOpen) _tasks.Start(AskPlayer(*views, std::move(readPermissions)));
}

base::Routine LocalSocial::AskPlayer(StandInViews& views, std::vector<std::string> permissions) {
  const base::Completion<const TestProfile*> choice;
  _gameShown(false);
  views.ShowLogin(kProfiles, [choice](const std::optional<std::string>& id) {
    choice.Set(id ? FindProfile(*id) : nullptr);
  });
  // A dialog closed without a choice gives null and leaves the earlier login as it was. The
  // callback still gets a result without an error, so the caller learns the outcome from
  // CurrentAccessToken.
  if (const TestProfile* profile = co_await choice) SetLogin(profile, std::move(permissions));
  _gameShown(true);
  // Emptying _pendingLogin lets the next LogIn open a dialog; if it stayed set, the dialog would
  // count as open for good.
  Answer(std::exchange(_pendingLogin, std::nullopt).value_or(nullptr), {});
}

void LocalSocial::LogOut() {
  kJournal.Record("LogOut");
  SetLogin(nullptr, {});
}

void LocalSocial::SetLogin(const TestProfile* profile, std::vector<std::string> permissions) {
  _profile = profile;
  _permissions = std::move(permissions);
  Settings::SetString(kUserKey, std::string(profile ? profile->id : ""));
  // Init splits this text at the commas again, so a permission name must not contain one.
  Settings::SetString(kPermissionsKey, base::Join(_permissions, ","));
  Settings::Save();
}

void LocalSocial::GraphGet(std::string_view path, const base::Map& form, Callback callback) {
  kJournal.Record("GraphGet", {{"path", path}, {"form", form}});
  Answer(std::move(callback), AnswerGraph(path, form));
}

Social::Result LocalSocial::AnswerGraph(std::string_view path, const base::Map& form) const {
  constexpr std::string_view kFieldsQuery = "?fields=";
  std::string wanted = base::ToText(form["fields"]);
  if (const std::size_t query = path.find(kFieldsQuery); query != std::string_view::npos) {
    // Fields in the path win over those in the form. The path "me?fields=first_name" gives
    // "first_name" here and is then cut to "me", which the check below accepts.
    wanted = path.substr(query + kFieldsQuery.size());
    path = path.substr(0, query);
  }
  if (!_profile) return {.error = "Nobody is logged in"};
  if (path != "me" && path != "/me") return {.error = "Unknown path"};

  const base::Map fields = FieldsOf(*_profile);
  base::Map answer;
  // The id is added to whatever was asked for, so "first_name" answers with first_name and id.
  // Names that the profile lacks are left out without an error.
  for (const std::string& name : base::Split(wanted + ",id", ',')) {
    if (const base::Value* value = fields.Find(name)) answer.Set(name, *value);
  }
  return {.rawResult = base::ToJson(answer)};
}

void LocalSocial::GetAppLink(base::Delegate<const std::string&> callback) {
  // There is no link to give, so the callback gets an empty text.
  base::PostToMain([callback] { callback({}); });
}

}  // namespace sdk
