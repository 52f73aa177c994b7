#include "backend/core/engine/bindings.h"

#include <algorithm>

#include "base/digest.h"
#include "base/text.h"
#include "base/waits.h"
#include "sdk/ads/advertising_id.h"
#include "sdk/social/social.h"

namespace Tavro::Quarn {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMaxDeviceIdLength = 64;
constexpr std::size_t kMinSocialIdLength = 3;
constexpr auto kPollPeriod = 100ms;
constexpr auto kStoreIdTimeout = 1min;

// A device that limits tracking answers with zeros and hyphens.
bool CheckAdvertisingIdValid(const std::string& id) {
  return std::any_of(id.begin(), id.end(), [](char c) {
    return (c >= '1' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  });
}

bool IsSocialUserLoggedIn() {
  const auto* social = base::FindSlot<sdk::Social>();
  return social && social->IsLoggedIn();
}

// Empty when there is none.
sdk::Social::AccessToken SocialToken() {
  const auto* social = base::FindSlot<sdk::Social>();
  return (social ? social->CurrentAccessToken() : std::nullopt)
      .value_or(sdk::Social::AccessToken{});
}

}  // namespace

void DeviceIdFetcher::Fetch(bool /*waitInitialization*/, Callback callback) {
  const std::string& identifier = QuarnServices::ApplicationInfo()->DeviceIdentifier();
  if (_value.empty() && !identifier.empty() && identifier != "n/a") {
    _value = identifier;
    // The device's login is this id, so the lines show only that there is one.
    _logger->Trace("[DeviceIdFetcher] Value = {0}", base::kMask);
    if (base::Utf16Length(_value) > kMaxDeviceIdLength) {
      _value = base::ToHex(base::Sha256(base::AsBytes(_value)));
      _logger->Trace("[DeviceIdFetcher] Value Hash = {0}", base::kMask);
    }
  }
  Deliver(callback);
}

void AdvertisingIdFetcher::Fetch(bool /*waitInitialization*/, Callback callback) {
  const auto onAnswer = [this, callback](const sdk::AdvertisingId::Answer& answer) {
    _value = CheckAdvertisingIdValid(answer.id) ? answer.id : "";
    Deliver(callback);
  };
  auto* source = base::FindSlot<sdk::AdvertisingId>();
  if (!_value.empty() || !source || !source->Request({this, onAnswer})) Deliver(callback);
}

void FacebookIdFetcher::Fetch(bool waitInitialization, Callback callback) {
  if (_value.empty() && IsSocialUserLoggedIn()) SetValue(SocialToken().userId);
  if (waitInitialization && _value.empty()) {
    _waits.Start(WaitForInitialization(std::move(callback)));
  } else {
    Deliver(callback);
  }
}

base::Routine FacebookIdFetcher::WaitForInitialization(Callback callback) {
  while (SocialToken().userId.empty()) co_await base::RealTime(kPollPeriod);
  SetValue(SocialToken().userId);
  if (!_value.empty()) Deliver(callback);
}

void FacebookIdFetcher::SetValue(const std::string& value) {
  _value = base::Utf16Length(value) >= kMinSocialIdLength ? value : "";
}

std::string FacebookBinding::GetAuthPassword() const {
  return IsSocialUserLoggedIn() ? SocialToken().tokenString : "";
}

void AmazonIdFetcher::Fetch(bool waitInitialization, Callback callback) {
  if (waitInitialization && _value.empty()) {
    _waits.Start(WaitForInitialization(std::move(callback)));
  } else {
    Deliver(callback);
  }
}

base::Routine AmazonIdFetcher::WaitForInitialization(Callback callback) {
  const base::Duration deadline = base::Now() + kStoreIdTimeout;
  while (_value.empty() && base::Now() < deadline) co_await base::RealTime(kPollPeriod);
  Deliver(callback);
}

}  // namespace Tavro::Quarn
