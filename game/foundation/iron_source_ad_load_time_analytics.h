// Reports how long the first ad of each format took to become available. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "framework/ads/ad_analytics.h"
#include "game/foundation/prelude.h"
#include "sdk/ads/ad_mediation.h"

class IronSourceAdLoadTimeAnalytics : public Component {
 public:
  static Tavro::Framework::AdFormat GetAdFormat(std::string_view adUnit);

 protected:
  void OnStart() override;

 private:
  void OnAdSdkInitialization();
  void OnAdLoaded(const sdk::AdInfo& info);
  void RemoveListenerByAdType(Tavro::Framework::AdFormat format);
  sdk::AdMediation::InfoEvent::Handler Listener();

  std::string _token;
  base::LocalTime _initializationTime;
};
