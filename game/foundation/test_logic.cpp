/*
 * Applies the remote configuration to the game and counts starts and play time. Init() sets two
 * paths going: a routine that waits for the bundled defaults, and a callback for when the config
 * is initialized. Both end in UpdateValues(), which can run repeatedly and works out its results
 * anew. Touch settings and image roots change only after a fetch, so until then the built-in ones
 * hold. The static readers go through the one instance in its slot.
 */
#include "game/foundation/test_logic.h"

#include <algorithm>

#include "backend/core/message/quarn_object.h"
#include "base/text.h"
#include "engine/ui/touchable.h"
#include "framework/analytics/firebase_helper.h"
#include "framework/files/streaming_assets_reader.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/app_data_container.h"
#include "game/foundation/settings_keys.h"
#include "sdk/analytics/analytics.h"
#include "sdk/deployment.h"

using Tavro::QuarnObject;
using Tavro::Framework::FirebaseHelper;

namespace {

constexpr int kFetchTimeoutMilliseconds = 4000;
// Ends with a slash, as do the roots that UpdateImagesBaseUrls() stores.
constexpr char kContentPath[] = "/trux/5-9b/";

// Takes the config as a parameter because the constructor calls it, at a time when Instance()
// cannot be used yet.
bool ReadBool(const TestLogic& config, std::string_view key, bool defaultValue) {
  try {
    return config.GetConfigValue(key, defaultValue);
  } catch (const base::FormatError&) {
    Log::Warning("The remote value \"{0}\" is neither true nor false", key);
    return defaultValue;
  }
}

// With zoom, a finger that moves a little or rests a moment is about to pan.
void UpdateTouchSettings(bool zoom) {
  auto& touch = engine::TouchSettings::Current();
  touch = {.swipeLength = zoom ? 20.0F : 200.0F, .longTapDuration = zoom ? 0.5F : 1.0F};
  Log::Info("picture_zoom = {0}; LongTapDuration = {1}; SwipeLength = {2}", base::BoolText(zoom),
            touch.longTapDuration, touch.swipeLength);
}

}  // namespace

TestLogic::TestLogic() : Config(kFetchTimeoutMilliseconds) {
  _fbBtState = ReadBool(*this, "fb_bt_active", false);
  // At least one host is needed, since GetBaseImageUrl() picks from this list without a check for
  // an empty one.
  for (const std::string& host : sdk::Deployment::Current().contentHosts) {
    _imagesBaseUrls.push_back(host + kContentPath);
  }
}

TestLogic& TestLogic::Instance() { return base::Slot<TestLogic>(); }

void TestLogic::Init() {
  _appStartTime = base::LocalNow();
  _inTestMode = false;
  AddOnInitializedCallback({this, &TestLogic::OnFirebaseInitialized});

  // Read before the increment, so it counts the earlier starts: with 4 stored, this start keeps 4
  // and stores 5.
  _appStartedCount = Settings::GetInt(Keys::kStartsCount);
  IncrementSetting(Keys::kStartsCount);
  _inGameTime = Settings::GetInt(Keys::kInGameTime);
  // The counter has not started yet, so a value other than 0 comes from an earlier session, and
  // this is not the first.
  if (_inGameTime != 0) Settings::SetInt(Keys::kFirstSessionTrigger, 0);

  _routines.Start(CountPlayTime());
  _routines.Start(ApplyDefaults());
}

Routine TestLogic::CountPlayTime() {
  while (true) {
    co_await GameTime(1s);
    // Stops at the largest int instead of overflowing. The value is written each second, with no
    // save requested here.
    if (_inGameTime < std::numeric_limits<int>::max()) ++_inGameTime;
    Settings::SetInt(Keys::kInGameTime, _inGameTime);
  }
}

Routine TestLogic::ApplyDefaults() {
  using Tavro::Engine::StreamingAssetsReader;
  StreamingAssetsReader::Initialize();
  const auto text = co_await StreamingAssetsReader::ReadTextAsync(std::string(SA_FILENAME));
  // The result is dropped: the parse is a check, and text that is not JSON throws, so the defaults
  // are not applied.
  QuarnObject::FromJSONString(base::Require(text, SA_FILENAME));
  // The store reads the same file by itself. While it is empty, it would mean test mode.
  co_await Until([this] { return Loaded(); });
  Log::Error("Is china = {0}", base::BoolText(AppDataContainer::Current().IsChinaBuild()));
  UpdateValues(false);
}

void TestLogic::OnFirebaseInitialized(Config& /*config*/) {
  Log::Info("FirebaseInitialized");
  // Without a fetch the values are still applied, apart from touch settings and image roots.
  base::LogFailure([this] { UpdateValues(FirebaseHelper::Fetched()); });
}

void TestLogic::UpdateValues(bool fetched) {
  _inTestMode = !IsLive();
  Log::Error("Live = {0}", base::BoolText(!_inTestMode));
  const OptionalText testName = TestName();
  Log::Error("TestName = {0}", testName.value_or(""));
  // In a China build the remote value is not even read, and the button stays off.
  _fbBtState = !AppDataContainer::Current().IsChinaBuild() && Read("fb_bt_active", false);

  if (fetched) {
    UpdateTouchSettings(PictureZoom());
    UpdateImagesBaseUrls();
  }

  const bool useAmplitude = Read("use_amplitude", false);
  // Stored as 1 or 0, so that GetAmplitudeEnabled() can answer on the next start before the config
  // has loaded.
  Settings::SetInt(Keys::kUseAmplitude, useAmplitude);
  const auto hub = AnalyticCore::Instance();
  // The setting above is kept even when there is no analytics object to start.
  if (useAmplitude && hub) {
    hub->Init();
    hub->SetTestName(testName);
  }
  UpdateTestProps(useAmplitude);
}

void TestLogic::UpdateImagesBaseUrls() {
  const std::string text = Read("cdn_images_root").value_or("");
  if (text.empty()) return;
  QuarnObject root;
  try {
    root = QuarnObject::FromJSONString(text).value_or(QuarnObject());
  } catch (const base::FormatError& error) {
    // Like any value that cannot be read, it has its default, and the values after it still apply.
    Log::Warning("The remote value \"cdn_images_root\" is not a JSON object: {0}", error.what());
    return;
  }

  std::vector<std::string> urls;
  for (const base::Value& element : root.GetList("images_url").value_or(base::List())) {
    const std::string url = base::ToText(element);
    // Gives each root one ending slash: "a/x" becomes "a/x/", "b/" stays, and an empty text is
    // skipped.
    if (!url.empty()) urls.push_back(url.ends_with('/') ? url : url + '/');
  }
  // A list with nothing usable leaves the earlier roots, so the list does not become empty here.
  if (!urls.empty()) _imagesBaseUrls = std::move(urls);
}

void TestLogic::UpdateTestProps(bool report) {
  // Starts from an empty set, so tests that have left the config disappear. From here on the set
  // exists, even with no test in it.
  _testProps.emplace();
  auto* productAnalytics = base::FindSlot<sdk::ProductAnalytics>();
  for (const auto& [key, value] : FirebaseHelper::GetConfig()) {
    if (!key.starts_with("test_")) continue;
    const std::string text = base::ToText(value);
    _testProps->Set(key, value);
    Log::Info("SM TestField {0}, value = {1}", key, text);
    // The properties are collected in either case, but reported only with Amplitude on and its
    // object present.
    if (report && productAnalytics) productAnalytics->SetUserProperty(key, text);
  }
}

bool TestLogic::IsInitialized() { return FirebaseHelper::Initialized(); }

bool TestLogic::GetAmplitudeEnabled() { return Settings::GetInt(Keys::kUseAmplitude) == 1; }

std::string TestLogic::GetBaseImageUrl(int source) {
  const auto& urls = Instance()._imagesBaseUrls;
  // A source past the end takes the last root: with 2 roots, 5 gives index 1. A negative source
  // turns into a huge index and also ends at the last.
  return urls[std::min(static_cast<std::size_t>(source), urls.size() - 1)];
}

int TestLogic::GetAdGameplayTimeout() {
  // Drawn anew on each call; with neither value configured, both bounds are 0.
  return base::Rng().Range(Read("ad_gameplay_time_min", 0), Read("ad_gameplay_time_max", 0));
}

bool TestLogic::Read(std::string_view key, bool defaultValue) {
  return ReadBool(Instance(), key, defaultValue);
}

int TestLogic::Read(std::string_view key, int defaultValue) {
  return Instance().GetConfigValue(key, defaultValue);
}

// The default is an empty optional, so callers can tell a missing value from an empty text.
TestLogic::OptionalText TestLogic::Read(std::string_view key) {
  return Instance().GetConfigValue(key, OptionalText());
}
