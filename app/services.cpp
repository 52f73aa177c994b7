/*
 * Pairs the interfaces of sdk/ listed below with their local implementations and hands a new
 * shared instance of each to base::Provide, in the order of the list.
 */
#include "app/services.h"

#include "base/runtime.h"
#include "sdk/ads/local_ads.h"
#include "sdk/ads/local_advertising_id.h"
#include "sdk/analytics/local_analytics.h"
#include "sdk/attribution/local_attribution.h"
#include "sdk/consent/local_consent.h"
#include "sdk/haptics/local_haptics.h"
#include "sdk/notifications/local_notifications.h"
#include "sdk/remote_config/local_remote_config.h"
#include "sdk/review/local_review.h"
#include "sdk/social/local_social.h"
#include "sdk/tuner/local_tuner.h"

namespace app {
namespace {

// Both types have to be spelled out at the call, as there is no argument to deduce them from.
// Implementation needs a constructor that takes no arguments.
template <class Interface, class Implementation>
void Choose() {
  base::Provide<Interface>(std::make_shared<Implementation>());
}

}  // namespace

// To put another class behind an interface, change the second name of its line and include its
// header.
void ProvideServices() {
  using namespace sdk;
  Choose<RemoteConfig, LocalRemoteConfig>();
  Choose<AppAnalytics, LocalAppAnalytics>();
  Choose<Metrics, LocalMetrics>();
  Choose<ProductAnalytics, LocalProductAnalytics>();
  Choose<Attribution, LocalAttribution>();
  Choose<AdMediation, LocalAdMediation>();
  Choose<AdQuality, LocalAdQuality>();
  Choose<AdNetwork, LocalAdNetwork>();
  Choose<AdvertisingId, LocalAdvertisingId>();
  Choose<Consent, LocalConsent>();
  Choose<Social, LocalSocial>();
  Choose<NotificationScheduler, LocalNotificationScheduler>();
  Choose<Push, LocalPush>();
  Choose<Review, LocalReview>();
  Choose<Tuner, LocalTuner>();
  Choose<Haptics, LocalHaptics>();
}

}  // namespace app
