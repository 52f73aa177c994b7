/*
 * Fills _config from local values, merges remote ones into it and caches the result. Init()
 * creates the provider, reads this app version's cache or else the built-in defaults, and then
 * asks for the remote values. The provider reports new values to OnRemoteConfigUpdated() and the
 * end of start-up to OnConfigProviderInitialized(). The flag _initialized divides the two ways of
 * UpdateConfig(): a full merge before it, the listed keys after it. The map stays on the main
 * thread, and a worker writes the file from a copy.
 */
#include "framework/config/config.h"

#include <cctype>
#include <vector>

#include "base/json.h"
#include "base/log.h"
#include "base/text.h"
#include "base/waits.h"
#include "engine/scene/application.h"

namespace Tavro::Framework {
namespace {

using base::Log;

constexpr std::string_view kUpdatableKey = "updatable_values";
constexpr std::string_view kClientKey = "client_key";

// Runs of letters, digits and underscores. Whatever lies outside ASCII counts as a letter.
std::vector<std::string> Words(std::string text) {
  // A text such as "max_ads, ad-delay" gives max_ads, ad and delay, so a key with a hyphen or a
  // dot cannot be named in the list. A JSON array of names works too, since its brackets, quotes
  // and commas become spaces.
  for (char& unit : text) {
    const auto byte = static_cast<unsigned char>(unit);
    if (byte < 0x80 && !std::isalnum(byte) && unit != '_') unit = ' ';
  }
  std::vector<std::string> words = base::Split(text, ' ');
  std::erase(words, "");
  return words;
}

// The client key travels inside JSON texts, which may be nested or broken.
base::Value Masked(std::string_view key, const base::Value& value) {
  if (key == kClientKey) return base::kMask;
  if (const auto* map = value.If<base::Map>()) {
    base::Map masked;
    for (const auto& [name, member] : *map) masked.Set(name, Masked(name, member));
    return masked;
  }
  const std::string text = base::ToText(value);
  // A value whose text mentions the key is read as JSON. An object is masked member by member, so
  // a "project_name" beside the client key still shows. Anything else that mentions it, a JSON
  // array included, is hidden whole.
  if (!base::Contains(text, kClientKey)) return value;
  try {
    const base::Value parsed = base::ParseJson(text);
    if (parsed.Is<base::Map>()) return Masked(key, parsed);
  } catch (const base::FormatError&) {
    // There is no telling where in it the key stands.
  }
  return base::kMask;
}

std::string TextForLog(std::string_view key, const base::Value& value) {
  return base::ToText(Masked(key, value));
}

}  // namespace

Config::Config(int fetchingTimeoutMilliseconds)
    : _fetchingTimeoutMilliseconds(fetchingTimeoutMilliseconds) {
  _tasks.Start(Init(engine::Application::BuiltInPath()));
}

void Config::AddOnInitializedCallback(base::Delegate<Config&> callback) {
  if (_initialized) {
    callback(*this);
  } else {
    _onInitializedCallback.AddOnce(std::move(callback));
  }
}

base::Routine Config::Init(base::Path builtInPath) {
  // Created first, so that the service can start up while the files are read. The provider's
  // callback uses _configProvider and must therefore not run before this assignment is complete.
  _configProvider = std::make_unique<ConfigProvider::FirebaseConfigProvider>(
      base::Delegate<>(this, &Config::OnConfigProviderInitialized));
  _configFilePath = engine::Application::PersistentDataPath() /
                    base::FillIn(CACHE_FILENAME_PATTERN, {engine::Application::Version()});
  LoadConfig(_config, _configFilePath);
  // The defaults stand in for a missing, empty or unreadable cache; they are not a layer beneath
  // it. A key that a usable cache lacks is not looked up in them.
  if (_config.Empty()) {
    try {
      if (const auto defaults = co_await LoadFromSA(builtInPath / SA_FILENAME)) {
        _config.Merge(*defaults);
      }
    } catch (const std::exception& error) {
      Log::Info("[Config] Failed to load config from StreamingAssets: {0}", error.what());
    }
  }
  _loaded = true;
  // Comes after the local values are in place, so that remote values are merged into them and not
  // the other way round. The time-out also counts from here, not from the constructor.
  _configProvider->Fetch({this, &Config::OnRemoteConfigUpdated}, _fetchingTimeoutMilliseconds);
}

std::optional<base::Map> Config::ParseObject(std::string_view text) {
  const base::Value parsed = base::ParseJson(text);
  if (parsed.IsNull()) return std::nullopt;
  return base::Convert<base::Map>(parsed);
}

void Config::LoadConfig(base::Map& config, const base::Path& path) {
  if (!base::FileExists(path)) return;
  const std::string text = base::ReadText(path).value_or("");
  // A failed read and an empty file end alike. Both leave the map as it was, as a parse error
  // does, and Init() then turns to the defaults.
  if (text.empty()) {
    Log::Info("[Config] LoadConfig - failed to load or file is empty");
    return;
  }
  try {
    if (const std::optional<base::Map> cached = ParseObject(text)) {
      config.Merge(*cached);
      Log::Info("[Config] LoadConfig - done");
    }
  } catch (const std::exception& error) {
    Log::Info("[Config] LoadConfig - failed to parse: {0}", error.what());
  }
}

base::Task<std::optional<base::Map>> Config::LoadFromSA(base::Path path) {
  // The path is captured by value because the read happens on a worker. Parse errors are left to
  // Init(), which logs them and goes on without defaults.
  const NullableText text = co_await base::OnWorker([path] { return base::ReadText(path); });
  if (!text || text->empty()) co_return std::nullopt;
  co_return ParseObject(*text);
}

void Config::SaveConfig(const base::Map& config, const base::Path& path) {
  Log::Info("[Config] SaveConfig");
  try {
    base::WriteFile(path, base::ToJson(config));
  } catch (const std::exception&) {
    // The cache only spares the next start a wait.
    return;
  }
  // Reached only after a successful write, so a failed one leaves the files of other versions
  // alone. In "appconfig{0}.json" the mark stands at 9, which gives the prefix "appconfig" and,
  // from 12 on, the suffix ".json". A file that matches both but has another name is the cache of
  // another version.
  const std::size_t version = CACHE_FILENAME_PATTERN.find("{0}");
  const std::string_view prefix = CACHE_FILENAME_PATTERN.substr(0, version);
  const std::string_view suffix = CACHE_FILENAME_PATTERN.substr(version + 3);
  for (const base::Path& file : base::ListFiles(path.parent_path(), prefix, suffix)) {
    if (file.filename() != path.filename()) base::RemoveFile(file);
  }
}

void Config::OnRemoteConfigUpdated() { UpdateConfig(_configProvider->GetConfig(), false); }

void Config::UpdateConfig(const base::Map& newValues, bool overwrite) {
  if (!_initialized || overwrite) {
    _config.Merge(newValues);
  } else {
    // A list that arrives with the new values goes before the stored one. With neither, nothing is
    // changed or saved.
    std::string updatable = base::ToText(newValues[kUpdatableKey]);
    if (updatable.empty()) updatable = GetConfigValue(kUpdatableKey, "");
    if (updatable.empty()) return;
    for (const std::string& key : Words(updatable)) {
      if (const base::Value* value = newValues.Find(key)) {
        _config.Set(key, *value);
        Log::Info("[Config] Updated: {0} = {1}", key, TextForLog(key, *value));
      }
    }
  }
  // The worker gets its own clone, since the main thread may change _config while the file is
  // being written.
  base::PostToWorker([copy = _config.Clone(), path = _configFilePath] { SaveConfig(copy, path); });
}

void Config::OnConfigProviderInitialized() {
  _fetched = _configProvider->Fetched();
  Log::Info("[Config] OnConfigProviderInitialized - Fetched = {0}", base::BoolText(_fetched));
  // A malformed value is cached with the rest, and would otherwise hold up every later start too.
  base::LogFailure([this] { _devMode = GetConfigValue("debug", false); });
  LogConfigValues();
  // Set before the callbacks run, so that one of them that calls AddOnInitializedCallback() is
  // answered at once instead of joining the list that is cleared below.
  _initialized = true;
  _onInitializedCallback.Raise(*this);
  _onInitializedCallback.Clear();
}

void Config::LogConfigValues() const {
  std::string listing = fmt::format("---- RC values ---- {0}\n", _config.Count());
  for (const auto& [key, value] : _config) {
    listing += fmt::format("  {0}, value = {1}\n", key, TextForLog(key, value));
  }
  Log::Info(listing);
}

}  // namespace Tavro::Framework
