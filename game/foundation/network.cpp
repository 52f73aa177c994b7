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
    _progressWritten = true;
    if (AccountRead()) Attributes()->levelsData().SetValue(value);
  } else {
    QuarnApi::UserAttr()->Set(key, value);
  }
}

bool Network::AccountRead() const { return _readFor == UserId(); }

void Network::WriteLevel(int level, bool replacesAccount) {
  _progressWritten = true;
  if (!AccountRead()) return;
  auto& attribute = Attributes()->currentLevel();
  attribute.SetValue(replacesAccount ? level : std::max(level, attribute.Value()));
}

void Network::PushLevels(const std::vector<LevelState>& levels, std::string json,
                         const ProgressSave& how) {
  _progressWritten = true;
  if (!AccountRead()) return;
  std::vector<LevelState> written = levels;
  if (!how.replacesAccount) {
    written = GameState::Merge(AccountLevels(), levels, how.played);
    if (written != levels) json = GameState::Serialize(written);
  }
  std::string text = GameState::Compress(json);
  Attributes()->levelsData().SetValue(text);
  _accountLevelsText = std::move(text);
  _accountLevels = std::move(written);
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
    return;
  }
  Log::Info("Данные пользователя получены и применены");
  _readFor = UserId();
  const auto attributes = Attributes();
  const bool social = IsSocialLoggedIn();
  if (social && attributes->facebookBlob().Value().value_or("").empty()) FetchFBProfile();

  const int local = StoredLevel(Keys::kCurrentLevel);
  const int server = ClampLevel(attributes->currentLevel().Value());
  if (LogСondition(local, server)) {
    KeepMergeChoice(server, attributes->levelsData().Value());
    return TryResolve();
  }
  if (_choiceToWrite) {
    WriteChoice();
  } else {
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
  _progressWritten = false;

  PrefsHelper::Instance()->SetString(Keys::kSyncedUserId, UserId());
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
    // The choice brings the device in step with this account: no switch is left to notice.
    prefs->SetString(Keys::kSyncedUserId, UserId());
    GameState::Instance().Load();
    _choiceToWrite = keepsDevice;
    WriteChoice();
    // The level the device was at belongs to the other progress: kept, it would offer a level
    // that is finished, or skip some that are not, and go to the server at the next login.
    ChosenProgressFollower();
  });

  SetAdId();
  SetDaysFromStart(absLevel + 1);
  LevelListReloader();
}

void Network::WriteChoice() {
  if (!_choiceToWrite || !AccountRead()) return;
  const bool keepsDevice = *std::exchange(_choiceToWrite, std::nullopt);
  WriteLevel(StoredLevel(Keys::kCurrentLevel) + 1, keepsDevice);
  GameState::Instance().Save({.replacesAccount = keepsDevice});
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
