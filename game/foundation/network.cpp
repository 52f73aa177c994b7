#include "game/foundation/network.h"

#include "backend/api/quarn_api.h"
#include "base/text.h"
#include "framework/social/social_provider.h"
#include "game/foundation/ad_controller.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/att_init.h"
#include "game/foundation/game_state.h"
#include "game/foundation/level_loader_state.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/server.h"
#include "game/foundation/settings_keys.h"
#include "game/foundation/test_logic.h"
#include "game/foundation/user_data_conflict_resolver.h"
#include "sdk/ads/advertising_id.h"

using Tavro::Quarn::QuarnApi;
using Tavro::Social::FacebookProvider;

namespace {

constexpr std::string_view kOk = "ok";

auto Attributes() { return QuarnApi::UserAttr()->UserAttributes(); }

int StoredLevel(std::string_view key) { return ClampLevel(Settings::GetInt(key)); }

std::string UserId() { return Settings::GetString(Keys::kUserId, "0"); }

bool IsChoicePending() {
  return Settings::GetInt(Keys::kDataResolve, 1) == 1 && StoredLevel(Keys::kResolveLevel) != 0;
}

// None before the device's progress was first brought in step with an account.
std::optional<std::string> SyncedUserId() {
  if (!Settings::HasKey(Keys::kSyncedUserId)) return std::nullopt;
  return Settings::GetString(Keys::kSyncedUserId);
}

}  // namespace

bool Network::IsSocialLoggedIn() {
  const auto& social = base::Provided<sdk::Social>();
  return social.IsInitialized() && social.IsLoggedIn();
}

Routine Network::ConnectWhenAllowed() {
  co_await Until(ATTInit::Ready);
  SetServer();
  SetAdId();
}

void Network::SetServer() { Server::Instance().Init(); }

void Network::PushData(std::string_view key, const base::Value& value) {
  if (key == kCurrentLevel) {
    WriteLevel(base::Convert<int>(value), false);
  } else if (key == kLevelsData) {
    // A list given in either form is merged as a save's is; one that cannot be read is no list.
    const std::string text = base::ToText(value);
    std::string json = text.empty() ? text : GameState::GetDecompressedJson(text);
    if (auto levels = GameState::Parse(json)) PushLevels(*levels, std::move(json), {});
  } else if (key != kTrueLevel || !IsChoicePending()) {
    QuarnApi::UserAttr()->Set(key, value);
  }
}

// While a switch waits for the player's choice, the device's progress belongs to neither account:
// written to the new one, it would be there whichever progress the player chooses.
bool Network::CanWrite() const { return _readFor == UserId() && !IsChoicePending(); }

void Network::WriteLevel(int level, bool replacesAccount) {
  Want({.level = level, .replacesAccount = replacesAccount});
}

void Network::PushLevels(const std::vector<LevelState>& levels, std::string json,
                         const ProgressSave& how) {
  ToWrite wanted{.levels = levels, .json = std::move(json), .replacesAccount = how.replacesAccount};
  if (how.played) wanted.played.insert(*how.played);
  Want(std::move(wanted));
}

void Network::ToWrite::Add(ToWrite later) {
  if (later.level) level = later.level;
  if (later.levels) {
    levels = std::move(later.levels);
    json = std::move(later.json);
  }
  played.merge(later.played);
  replacesAccount = replacesAccount || later.replacesAccount;
  choice = choice || later.choice;
}

void Network::Want(ToWrite wanted) {
  _progressWritten = true;
  _toWrite.Add(std::move(wanted));
  Write();
}

// Another device may have written to the account since it was last read, and the server need not
// have said so: merged into the values of that read, this device's would write over its levels.
void Network::Write() {
  if (_toWrite.Empty() || _reading || _writing) return;
  // Nothing else would read the account again before the next login, and until it is read the
  // progress of the whole login would wait.
  const bool firstRead = std::exchange(_firstReadFailed, false);
  if (!firstRead && !CanWrite()) return;
  const int generation = _generation;
  _reading = QuarnApi::UserAttr()->GetAll(
      {this,
       [this, generation, firstRead](const std::string& errorCode,
                                     const std::shared_ptr<Tavro::Quarn::Api::UserAttributes>&) {
         OnReread(generation, errorCode, firstRead);
       }});
  if (!_reading) _firstReadFailed = firstRead;
}

void Network::OnReread(int generation, const std::string& errorCode, bool firstRead) {
  if (generation != _generation) return;
  _reading = false;
  if (firstRead) return OnDataUpdated(errorCode == kOk);
  if (errorCode != kOk) {
    // It goes with the next win, or with the read after the next login.
    return Log::Error("[Network] The account's values could not be read, so the progress waits");
  }
  if (CanWrite()) WriteNow();
}

void Network::WriteNow() {
  if (_toWrite.Empty() || _writing) return;
  const auto attributes = Attributes();
  const ToWrite& written = _written = std::exchange(_toWrite, {});
  std::optional<int> level;
  if (written.level) {
    level = written.replacesAccount ? *written.level
                                    : std::max(*written.level, attributes->currentLevel().Value());
  }
  std::optional<std::string> text;
  if (written.levels) {
    std::vector<LevelState> levels = *written.levels;
    std::string json = written.json;
    if (!written.replacesAccount) {
      levels = GameState::Merge(AccountLevels(), *written.levels, written.played);
      if (levels != *written.levels) json = GameState::Serialize(levels);
    }
    text = GameState::Compress(json);
    _accountLevelsText = *text;
    _accountLevels = std::move(levels);
  }

  // An answer may come at once, from the attribute that holds the value already.
  const int generation = ++_generation;
  _writing = true;
  _writeFailed = false;
  _answersDue = (level ? 1 : 0) + (text ? 1 : 0);
  const Tavro::Quarn::Api::PendingWrites::SetCallback answer = {
      this, [this, generation](const std::string& errorCode, const std::string&,
                               const base::Value&) { OnWritten(generation, errorCode); }};
  if (level) attributes->currentLevel().SetValue(*level, answer);
  if (text) attributes->levelsData().SetValue(*text, answer);
}

void Network::OnWritten(int generation, const std::string& errorCode) {
  if (generation != _generation) return;
  _writeFailed = _writeFailed || errorCode != kOk;
  if (--_answersDue > 0) return;
  _writing = false;
  ToWrite written = std::exchange(_written, {});
  if (_writeFailed) {
    // It goes with the next win, or with the read after the next login.
    Log::Error("[Network] The progress could not be written, so it waits");
    written.Add(std::exchange(_toWrite, {}));
    _toWrite = std::move(written);
    return;
  }
  if (written.choice) PrefsHelper::Instance()->SetString(Keys::kSyncedUserId, UserId());
  Write();
}

const std::vector<LevelState>& Network::AccountLevels() {
  std::string text = base::ToText(Attributes()->levelsData().Value());
  if (text != _accountLevelsText) {
    // A list that cannot be read holds no level to keep.
    _accountLevels.clear();
    if (!text.empty()) {
      _accountLevels =
          GameState::Parse(GameState::GetDecompressedJson(text)).value_or(_accountLevels);
    }
    _accountLevelsText = std::move(text);
  }
  return _accountLevels;
}

void Network::OnLogin() {
  _readFor.reset();
  _firstReadFailed = false;
  // The answers to what went before the login may never come: what waits goes with its read.
  ++_generation;
  _reading = false;
  if (std::exchange(_writing, false)) {
    _written.Add(std::exchange(_toWrite, {}));
    _toWrite = std::exchange(_written, {});
  }
  // The first account that a device logs in as is the one it registered, and holds its progress.
  // Noted at once, a switch is noticed even if that account's values could never be read.
  if (!SyncedUserId()) PrefsHelper::Instance()->SetString(Keys::kSyncedUserId, UserId());
  AnalyticCore::Instance()->CastServerLogin("success", "n/a");
  Log::Info("Авторизация завершена");
  if (QuarnApi::Context().Auth()->JustRegistered()) Log::Info("Новая регистрация");
  Log::Info("Запрашиваем данные пользователя");
  Server::Instance().UpdateUserData();
  TryResolve();
}

void Network::OnDataUpdated(bool read) {
  if (!read) {
    // Taken for the account's, the values that the attributes hold would let this device's
    // progress write over it, or hide a switch of accounts until the next login.
    Log::Error("[Network] The account's values could not be read, so its progress waits");
    // They are asked for again with the next win.
    _firstReadFailed = true;
    return;
  }
  Log::Info("Данные пользователя получены и применены");
  _readFor = UserId();
  const auto attributes = Attributes();
  const bool social = IsSocialLoggedIn();
  if (social && attributes->facebookBlob().Value().value_or("").empty()) FetchFBProfile();

  const int local = StoredLevel(Keys::kCurrentLevel);
  const int server = ClampLevel(attributes->currentLevel().Value());
  // A choice that the player made in this run, before these values came, is not asked again.
  if (LogСondition(local, server) && !ChoiceToWrite()) {
    KeepMergeChoice(server, attributes->levelsData().Value());
    return TryResolve();
  }
  // The values were just read: what waits is merged into them, with no second read.
  _reading = true;
  if (!ChoiceToWrite()) {
    // A server that is further on the same account is left alone. Without the social profile
    // only progress written meanwhile on this account goes again, as the answer may have crossed
    // it, or the connection may have been lost while the writes waited for the login; the true
    // level goes with it, since a write of it lost that way is not made again.
    const bool rewrite =
        social || (_progressWritten && SyncedUserId().value_or(UserId()) == UserId());
    if (!_inResolve && rewrite && local >= server - 1) {
      PushData(kCurrentLevel, local + 1);
      PushData(kTrueLevel, StoredLevel(Keys::kTrueCurrentLevel) + 1);
      GameState::Instance().Save();
    }
  }
  _reading = false;
  if (CanWrite()) WriteNow();
  _progressWritten = false;

  // Until the player's choice is written, a switch is still to be noticed at the next start.
  if (!ChoiceToWrite() && !IsChoicePending()) {
    PrefsHelper::Instance()->SetString(Keys::kSyncedUserId, UserId());
  }
  SetDaysFromStart(server);
  if (std::exchange(_firstUpdate, false)) SetAdId();
  AnalyticCore::Instance()->SetUserProperty("socialId", Settings::GetString(Keys::kSocialId));
}

bool Network::LogСondition(int localLevel, int serverLevel) const {
  Log::Info("Условия мержа:");
  bool all = true;
  const std::optional<std::string> oldID = SyncedUserId();
  for (const bool holds : {serverLevel != localLevel + 1, !_inResolve, oldID.has_value(),
                           oldID != UserId(), IsSocialLoggedIn()}) {
    Log::Info(base::BoolText(holds));
    all = all && holds;
  }
  return all;
}

// Asked again at each login until the player chooses, it keeps the account's latest progress.
void Network::KeepMergeChoice(int serverLevel, const base::Value& serverLevelsData) {
  // Without a list that can be read, the server's side has the device's.
  std::string json = GameState::GetDecompressedJson(base::ToText(serverLevelsData));
  if (!GameState::Parse(json)) json = GameState::GetDecompressedJson();

  const auto prefs = PrefsHelper::Instance();
  prefs->SaveAsOne([&] {
    prefs->SetInt(Keys::kDataResolve, 1);
    prefs->SetInt(Keys::kResolveLevel, ClampLevel(serverLevel - 1));
    prefs->SetString(Keys::kResolveLevelsData, json);
  });
}

void Network::TryResolve() {
  const auto& levelLoader = FoundInScene<LevelLoaderState>();
  if (levelLoader && levelLoader->InMenu() && IsChoicePending() && !_inResolve) {
    ResolveUserDataConflict();
  }
}

void Network::ResolveUserDataConflict() {
  FoundInScene<UserDataConflictResolver>()->ResolveUserData(
      StoredLevel(Keys::kCurrentLevel), StoredLevel(Keys::kResolveLevel),
      Settings::GetString(Keys::kLevelsState), Settings::GetString(Keys::kResolveLevelsData),
      {this, &Network::ResolveUserDataConflictCallback});
  _inResolve = true;
}

void Network::ResolveUserDataConflictCallback(int absLevel, const std::string& levelsData) {
  // Keeping the device's progress replaces the account's. Keeping the account's merges it into
  // what the account holds now, which another device may have added to since it was put aside.
  const bool keepsDevice = absLevel != StoredLevel(Keys::kResolveLevel) ||
                           levelsData != Settings::GetString(Keys::kResolveLevelsData);
  _inResolve = false;
  VisualLevelSetter(absLevel);
  Log::Info("Конфликт данных разрешён, запись на сервер");

  const auto prefs = PrefsHelper::Instance();
  prefs->SaveAsOne([&] {
    prefs->SetInt(Keys::kDataResolve, 0);
    prefs->SetInt(Keys::kCurrentLevel, absLevel);
    prefs->SetString(Keys::kLevelsState, levelsData);
    GameState::Instance().Load();
    // What the device had still to write belongs to the progress that the choice put aside. Once
    // the choice is written the device is in step with this account; a game that ends before
    // that asks again at its next start.
    _toWrite = {.choice = true};
    WriteLevel(absLevel + 1, keepsDevice);
    GameState::Instance().Save({.replacesAccount = keepsDevice});
    // The level the device was at belongs to the other progress: kept, it would offer a level
    // that is finished, or skip some that are not, and go to the server at the next login.
    ChosenProgressFollower();
  });

  SetAdId();
  SetDaysFromStart(absLevel + 1);
  LevelListReloader();
}

void Network::SetAdId() {
  if (!TestLogic::GetAmplitudeEnabled()) return;
  base::Provided<sdk::AdvertisingId>().Request([](const sdk::AdvertisingId::Answer& answer) {
    AnalyticCore::Instance()->SetUserProperty("advertisingId", answer.id);
  });
}

void Network::SetDaysFromStart(int level) {
  const base::UtcTime registered{std::chrono::seconds(Attributes()->regTS().Value())};
  const auto age = std::chrono::duration_cast<std::chrono::days>(base::UtcNow() - registered);
  const auto prefs = PrefsHelper::Instance();
  prefs->SaveAsOne([&] {
    prefs->SetInt(Keys::kDay, static_cast<int>(age.count()) + 1);
    prefs->SetString(Keys::kInstallDate, base::FormatTime(registered, "%Y-%m-%d"));
  });
  AnalyticCore::Instance()->RefreshFields(level);
}

void Network::FetchFBProfile() {
  base::Provided<sdk::Social>().GraphGet("/me?fields=first_name,email,picture", {},
                                         {this, &Network::FetchProfileCallback});
}

void Network::FetchProfileCallback(const sdk::Social::Result& result) {
  Log::Info("Запись профиля ФБ");
  Log::Info(result.rawResult);
  // An error kept as the profile would never be asked for again.
  if (result.error.empty()) PushData(kFacebookBlob, result.rawResult);
}

void Network::FbLogin() {
  FacebookProvider::Instance().Init({this, &Network::OnFacebookInitialized},
                                    {this, &Network::OnFacebookCancelled});
}

void Network::OnFacebookInitialized() {
  AnalyticCore::Instance()->CastSocialNetworklogin("facebook", "success");
  PrefsHelper::Instance()->SetString(Keys::kSocialId,
                                     FacebookProvider::Instance().GetPlayerUserID());
  Log::Info("IS LOGGED IN FB");
  if (const auto token = base::Provided<sdk::Social>().CurrentAccessToken()) {
    Log::Info(token->userId);
    for (const std::string& permission : token->permissions) Log::Info(permission);
  }
}

void Network::OnFacebookCancelled() {
  if (auto* ads = AdController::AdService()) ads->Interstitial().SetResetTimerOnAppUnpaused(true);
  AnalyticCore::Instance()->CastSocialNetworklogin("facebook", "cancel");
  Log::Info("User cancelled login");
}
