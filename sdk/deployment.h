// The hosts that the game talks to and the keys of its outside services, as the deployment file
// gives them. It is filled before the game starts and read from any thread afterwards.
//
// A root is a scheme and a host with no path, such as "https://localhost:8443". A host that is not
// set counts as unreachable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace sdk {

struct BackendHosts {
  // WebSocket roots, such as "wss://localhost:8443", in the order in which they are tried.
  std::vector<std::string> socketHosts;
  // On the host of the first WebSocket root.
  std::uint16_t udpPort = 0;
  std::vector<std::string> tablesHosts;
  std::string logHost;

  bool operator==(const BackendHosts&) const = default;
};

struct AttributionTokens {
  std::string app;
  std::string level1, level10, level12, level25, level50;
  std::string level100, level250, level500, level1000, level2500;
  std::string rewardedAd, interstitialAd;
  std::string rewarded1, rewarded5, rewarded25, rewarded50;
  std::string levelStart, levelFinish, tutorialDecide, adLoadTime;

  static AttributionTokens Standard();
  static AttributionTokens ChinaIos();

  // The token's member in the deployment file, such as "level_10"; empty for any other text.
  std::string_view NameOf(std::string_view token) const;

  bool operator==(const AttributionTokens&) const = default;
};

struct Deployment {
  // The primary root and the fallback root.
  std::array<std::string, 2> contentHosts;
  // Answers a JSON object of texts.
  std::string remoteConfigUrl;
  // One more certificate to trust.
  std::string caFile;
  BackendHosts liveBackend{.udpPort = 16666};
  BackendHosts developmentBackend{.udpPort = 10666};
  // The whole address of the terms page, "/tac.html" included.
  std::string termsUrl;
  // What a social user id is appended to for the address of the user's picture.
  std::string socialGraphUrl;

  std::string productAnalyticsLiveKey = "d4b8e2a6c0f1397d2e5a8c4b6f0d3e17";
  std::string productAnalyticsTestKey = "a1f4c2d8e0b7936a5c2e8d41f0b3a7c9";
  std::string adMediationAppKey = "8a3d5e7b1";
  std::string adNetworkKey =
      "Hq7Lm2Xv9TkB4nR8sW1eYdJ6pZ3cGfU0aMi5Ko2VwN7tQx1Ers8Dl4Fh6CjyP9bA3gS-Ou2Ze5Wk7In0Tm1Rq4";
  std::string pushAppId = "4d2e7a90-1b3c-4f6e-8a5d-0c9b7e2f6a13";
  AttributionTokens attributionTokens = AttributionTokens::Standard();
  AttributionTokens chinaIosAttributionTokens = AttributionTokens::ChinaIos();

  // The deployment of this run.
  static Deployment& Current();

  // A missing member keeps its default. Throws base::FormatError, which names an unknown member or
  // one of the wrong kind.
  static Deployment FromJson(std::string_view text);
  // As FromJson; a relative "ca_file" is looked for beside the file.
  static Deployment Load(const base::Path& file);
  // Only the members that differ from their defaults.
  std::string ToJson() const;

  bool operator==(const Deployment&) const = default;
};

}  // namespace sdk
