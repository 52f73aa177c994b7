// How the store builds the backend client's configuration.
#include <fmt/core.h>

#include "base/text.h"
#include "framework/config/config.h"
#include "sdk/deployment.h"

namespace Tavro::Framework {
namespace {

// Empty roots are left out, so a host that is not configured adds no entry made of the bare path.
base::List Urls(const std::vector<std::string>& roots, const char* path) {
  base::List urls;
  for (const std::string& root : roots) {
    if (!root.empty()) urls.Add(root + path);
  }
  return urls;
}

// An IPv6 address keeps its brackets.
std::string_view HostOf(std::string_view root) {
  if (const std::size_t scheme = root.find("://"); scheme != std::string_view::npos) {
    root.remove_prefix(scheme + 3);
  }
  return root.substr(0, root.find_first_of(":/", root.starts_with('[') ? root.find(']') : 0));
}

// The UDP entry comes from the first socket host alone, and its list stays empty when there is
// none. The "{0}" in the table paths is kept as a mark that MergeQuarnConfig() fills with the
// project name.
base::Map MakeTemplate(const sdk::BackendHosts& hosts, const char* socketPath) {
  base::List udpUrls;
  if (!hosts.socketHosts.empty() && !hosts.socketHosts.front().empty()) {
    udpUrls.Add(fmt::format("{0}:{1}", HostOf(hosts.socketHosts.front()), hosts.udpPort));
  }
  const std::string logUrl = hosts.logHost.empty() ? "" : hosts.logHost + "/api/v1/log/batch";
  return {{"server_urls", Urls(hosts.socketHosts, socketPath)},
          {"server_udp_urls", udpUrls},
          {"tables_path", Urls(hosts.tablesHosts, "/{0}/")},
          {"log_reporter", base::Map{{"url", logUrl}}}};
}

// The reference points into the given value, which has to outlive its use.
const std::string& RequireText(const base::Value& value, std::string_view what) {
  if (const auto* text = value.If<std::string>()) return *text;
  throw base::ConversionError(fmt::format("{0} is not a text", what));
}

NullableText TextOrNull(const base::Map& map, std::string_view key) {
  if (map[key].IsNull()) return std::nullopt;
  return RequireText(map[key], key);
}

}  // namespace

std::optional<base::Map> Config::GetQuarnConfig() {
  const std::optional<base::Map> project = GetQuarnProjectConfig();
  if (!project) return std::nullopt;
  // A "quarn_service" object replaces the built-in template as a whole; nothing is filled in from
  // the default hosts. Without it DevMode() chooses between the two templates.
  if (const auto service = GetObjectValue("quarn_service")) {
    return MergeQuarnConfig(*service, *project);
  }
  return MergeQuarnConfig(
      _devMode ? GetDefaultDevQuarnConfigTemplate() : GetDefaultLiveQuarnConfigTemplate(),
      *project);
}

std::optional<base::Map> Config::GetQuarnProjectConfig() const {
  return GetObjectValue("quarn_project");
}

std::optional<base::Map> Config::GetObjectValue(std::string_view key) const {
  // The object is stored as a JSON text. A missing key, an empty text and a JSON null all give
  // nothing, while a text that is no JSON object throws from ParseObject().
  const std::string text = GetConfigValue(key, "");
  return text.empty() ? std::nullopt : ParseObject(text);
}

std::optional<base::Map> Config::MergeQuarnConfig(const base::Map& configTemplate,
                                                  const base::Map& project) {
  // Both keys have to be present, though either may be null: a null client key is passed on as
  // null, and a null project name becomes an empty text.
  if (!project.Contains("client_key") || !project.Contains("project_name")) return std::nullopt;
  return MergeQuarnConfig(configTemplate, TextOrNull(project, "client_key"),
                          TextOrNull(project, "project_name").value_or(""));
}

base::Map Config::MergeQuarnConfig(const base::Map& configTemplate, const NullableText& clientKey,
                                   const std::string& projectName) {
  _quarnProjectName = projectName;
  // Works on a clone, so the caller's template keeps its marks and can be used for another
  // project.
  base::Map config = configTemplate.Clone();
  config.Set("client_key", clientKey);
  // The reference points into config, so the filled paths are gathered in a list of their own and
  // stored after the loop. With the project "demo", a pattern ending in "/{0}/" ends in "/demo/".
  // A value that is not a list is left as it is.
  const base::Value& tablesPath = base::Require(config.Find("tables_path"), "tables_path");
  if (const auto* patterns = tablesPath.If<base::List>()) {
    base::List paths;
    for (const base::Value& pattern : *patterns) {
      paths.Add(base::FillIn(RequireText(pattern, "An element of tables_path"), {projectName}));
    }
    config.Set("tables_path", paths);
  }
  return config;
}

base::Map Config::GetDefaultDevQuarnConfigTemplate() {
  return MakeTemplate(sdk::Deployment::Current().developmentBackend, "/wss_11000/");
}

base::Map Config::GetDefaultLiveQuarnConfigTemplate() {
  return MakeTemplate(sdk::Deployment::Current().liveBackend, "/wss_16000/");
}

}  // namespace Tavro::Framework
