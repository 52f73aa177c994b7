#include "tests/support/sdk/test_services.h"

#include "app/services.h"
#include "base/convert.h"
#include "base/json.h"
#include "base/text.h"
#include "base/waits.h"
#include "engine/scene/application.h"
#include "sdk/journal.h"

namespace support {
namespace {

ScriptedRemoteConfig& InstallOverStandIns() {
  app::ProvideServices();
  return Install<sdk::RemoteConfig, ScriptedRemoteConfig>();
}

struct Line {
  std::string call;
  base::Map values;
};

std::vector<Line> LinesOf(std::string_view service) {
  std::vector<Line> lines;
  for (const std::string& text : base::Split(JournalText(), '\n')) {
    // A line break at the end of the journal leaves an empty last piece, which is not JSON.
    if (text.empty()) continue;
    const auto line = base::Convert<base::Map>(base::ParseJson(text));
    if (line["service"] != service) continue;
    lines.push_back({base::ToText(line["call"]), base::Convert<base::Map>(line["values"])});
  }
  return lines;
}

}  // namespace

base::Task<sdk::DependencyStatus> ScriptedRemoteConfig::CheckDependencies() {
  if (checkTime > base::Duration::zero()) co_await base::RealTime(checkTime);
  co_return base::Require(dependencies, "The service");
}

base::Task<> ScriptedRemoteConfig::Fetch(base::Duration /*cacheExpiration*/) {
  // Counted before the wait, so a test can see that a fetch is under way.
  ++fetches;
  co_await base::RealTime(fetchTime);
}

base::Task<bool> ScriptedRemoteConfig::Activate() {
  // Built afresh from `values`: AllValues shows a change only after the next activation, and a key
  // taken out of `values` disappears then.
  _active = {};
  for (const auto& [key, value] : values) _active.Set(key, base::ToText(value));
  co_return true;
}

void ScriptedViews::ShowLogin(std::span<const sdk::TestProfile> profiles, LoginAnswer answer) {
  _profiles.assign(profiles.begin(), profiles.end());
  _answer = std::move(answer);
}

std::string ScriptedViews::LogIn(std::size_t profile) {
  // An index out of range throws here, while the login still waits for its answer.
  std::string id(_profiles.at(profile).id);
  // Emptied before the call, so ShowsLogin is already false inside the callback, and a login that
  // the callback opens is not wiped out afterwards.
  std::exchange(_answer, nullptr)(id);
  return id;
}

// Members are initialised in the order of their declaration, so ProvideServices has run before the
// scripted views go in; the other way round, it could put its own views over them.
TestServices::TestServices()
    : remoteConfig(InstallOverStandIns()), views(Install<sdk::StandInViews, ScriptedViews>()) {}

std::string JournalText() {
  // Flushed first so that the file read next holds the latest calls; a file that cannot be read
  // counts as an empty journal.
  sdk::Journal::Flush();
  return base::ReadText(engine::Application::PersistentDataPath() / sdk::Journal::kFileName)
      .value_or("");
}

std::vector<std::string> CallNames(std::string_view service) {
  std::vector<std::string> names;
  for (const Line& line : LinesOf(service)) names.push_back(line.call);
  return names;
}

std::vector<base::Map> Calls(std::string_view service, std::string_view call) {
  std::vector<base::Map> calls;
  for (const Line& line : LinesOf(service)) {
    if (line.call == call) calls.push_back(line.values);
  }
  return calls;
}

std::vector<base::Map> Events(std::string_view service, std::string_view name) {
  std::vector<base::Map> events;
  for (const Line& line : LinesOf(service)) {
    const auto* properties = line.values["properties"].If<base::Map>();
    // A line whose properties are not a map is left out, even when its name matches.
    if (properties && line.values["name"] == name) events.push_back(*properties);
  }
  return events;
}

}  // namespace support
