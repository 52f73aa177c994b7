/*
 * Converts a Deployment to and from JSON. The ForEachMember overloads pair each JSON name with a
 * member pointer, and both Read and Write walk them, so the two directions cannot disagree on
 * names. Load reads a file and hands it to FromJson, which starts from the defaults, overlays the
 * members that the text holds and then trims the roots. ToJson does the reverse and writes only
 * what differs from the defaults.
 */
#include "sdk/deployment.h"

#include <algorithm>
#include <concepts>

#include <fmt/core.h>

#include "base/convert.h"
#include "base/json.h"
#include "base/runtime.h"

namespace sdk {
namespace {

// One token: its JSON name, its member and its value in each of the two sets. Reading, writing,
// the default sets and NameOf all go by these rows, so a new member of AttributionTokens without a
// row is skipped by all of them.
struct TokenRow {
  const char* name;
  std::string AttributionTokens::* member;
  const char* standard;
  const char* chinaIos;
};

constexpr TokenRow kTokens[] = {
    {"app", &AttributionTokens::app, "k7m2p9q4r1t5", "w4x8z1b6n3j9"},
    {"level_1", &AttributionTokens::level1, "d5f8g2", "q1w8e4"},
    {"level_10", &AttributionTokens::level10, "h9j3k6", "z5n2m7"},
    {"level_12", &AttributionTokens::level12, "q4w7e1", "b4k8d1"},
    {"level_25", &AttributionTokens::level25, "r2t5y9", "j6f3g9"},
    {"level_50", &AttributionTokens::level50, "u8i1o4", "p2r7t4"},
    {"level_100", &AttributionTokens::level100, "p6a3s9", "m8c5x2"},
    {"level_250", &AttributionTokens::level250, "d1f5g8", "e7u3i9"},
    {"level_500", &AttributionTokens::level500, "z3x6c9", "o1l6a4"},
    {"level_1000", &AttributionTokens::level1000, "v5b1n8", "t9s2d6"},
    {"level_2500", &AttributionTokens::level2500, "m2q6w3", "f4h7j1"},
    {"rewarded_ad", &AttributionTokens::rewardedAd, "e9r4t7", "k2l9m5"},
    {"interstitial_ad", &AttributionTokens::interstitialAd, "y3u6i2", "r3t8y1"},
    {"rewarded_1", &AttributionTokens::rewarded1, "o8p2a5", "c6v1b8"},
    {"rewarded_5", &AttributionTokens::rewarded5, "s4d9f1", "n4m9q2"},
    {"rewarded_25", &AttributionTokens::rewarded25, "g7h1j5", "w7e2r5"},
    {"rewarded_50", &AttributionTokens::rewarded50, "k3l8z2", "a9s4d7"},
    {"level_start", &AttributionTokens::levelStart, "b6n2m9", "l1k4z7"},
    {"level_finish", &AttributionTokens::levelFinish, "q8e3r6", "x8c3v6"},
    {"tutorial_decide", &AttributionTokens::tutorialDecide, "t1y7u4", "b2n7m4"},
    {"ad_load_time", &AttributionTokens::adLoadTime, "i5o9p3", "a2s8d4"},
};

// Each object of the file calls `visit(name, member pointer)` for its members.
void ForEachMember(const AttributionTokens&, const auto& visit) {
  // The object itself is not used; its type picks the overload. Passing member pointers instead of
  // values lets Read assign through them and Write compare two objects.
  for (const TokenRow& row : kTokens) visit(row.name, row.member);
}

void ForEachMember(const BackendHosts&, const auto& visit) {
  visit("socket_hosts", &BackendHosts::socketHosts);
  visit("udp_port", &BackendHosts::udpPort);
  visit("tables_hosts", &BackendHosts::tablesHosts);
  visit("log_host", &BackendHosts::logHost);
}

void ForEachMember(const Deployment&, const auto& visit) {
  visit("content_hosts", &Deployment::contentHosts);
  visit("remote_config_url", &Deployment::remoteConfigUrl);
  visit("ca_file", &Deployment::caFile);
  visit("live_backend", &Deployment::liveBackend);
  visit("development_backend", &Deployment::developmentBackend);
  visit("terms_url", &Deployment::termsUrl);
  visit("social_graph_url", &Deployment::socialGraphUrl);
  visit("product_analytics_live_key", &Deployment::productAnalyticsLiveKey);
  visit("product_analytics_test_key", &Deployment::productAnalyticsTestKey);
  visit("ad_mediation_app_key", &Deployment::adMediationAppKey);
  visit("ad_network_key", &Deployment::adNetworkKey);
  visit("push_app_id", &Deployment::pushAppId);
  visit("attribution_tokens", &Deployment::attributionTokens);
  visit("china_ios_attribution_tokens", &Deployment::chinaIosAttributionTokens);
}

// The types that are JSON objects of their own, for which Read and Write recurse. A further nested
// type needs a place here and a ForEachMember overload.
template <class T>
concept Group = std::same_as<T, Deployment> || std::same_as<T, BackendHosts> ||
                std::same_as<T, AttributionTokens>;

[[noreturn]] void Reject(const std::string& path, std::string_view expected) {
  // The path is empty only for the root. A bad port in the live backend is reported as
  // "live_backend.udp_port" must be a port number from 1 to 65535.
  const std::string subject = path.empty() ? "the deployment" : '"' + path + '"';
  throw base::FormatError(fmt::format("{0} must be {1}", subject, expected));
}

void Read(const base::Value& value, const std::string& path, std::string& text) {
  if (!value.Is<std::string>()) Reject(path, "a text");
  text = *value.If<std::string>();
}

void Read(const base::Value& value, const std::string& path, std::uint16_t& port) {
  // Only whole numbers count: 80.5 and the text "80" are refused. Zero stands for every failure,
  // so 70000, which does not fit 16 bits, ends in the same message as 0.
  const bool whole = value.Is<std::int64_t>() || value.Is<std::uint64_t>();
  port = whole ? base::TryConvert<std::uint16_t>(value).value_or(0) : 0;
  if (port == 0) Reject(path, "a port number from 1 to 65535");
}

void Read(const base::Value& value, const std::string& path, std::vector<std::string>& texts) {
  // All elements are checked before the old list is cleared, which is also what lets the loop
  // below dereference If without a test.
  const auto* list = value.If<base::List>();
  if (!list ||
      !std::all_of(list->begin(), list->end(), std::mem_fn(&base::Value::Is<std::string>))) {
    Reject(path, "a list of texts");
  }
  texts.clear();
  for (const base::Value& element : *list) texts.push_back(*element.If<std::string>());
}

void Read(const base::Value& value, const std::string& path, std::array<std::string, 2>& pair) {
  std::vector<std::string> texts;
  Read(value, path, texts);
  if (texts.size() > pair.size()) Reject(path, "a list of at most two texts");
  // The list replaces both defaults: with one text given, the second place becomes empty and does
  // not keep its default.
  texts.resize(pair.size());
  std::copy(texts.begin(), texts.end(), pair.begin());
}

// Members that the JSON leaves out keep the value already in `group`, which is how defaults
// survive. An unknown member is an error, so a misspelt name cannot silently leave a default in
// force.
void Read(const base::Value& value, const std::string& path, Group auto& group) {
  const auto* object = value.If<base::Map>();
  if (!object) Reject(path, "a JSON object");
  for (const auto& [key, member] : *object) {
    // Grows with each level, as in "live_backend.log_host", so that messages name the exact
    // member.
    const std::string memberPath = path.empty() ? key : path + '.' + key;
    bool known = false;
    ForEachMember(group, [&](std::string_view name, auto field) {
      if (name != key) return;
      known = true;
      Read(member, memberPath, group.*field);
    });
    if (!known) throw base::FormatError(fmt::format("unknown member \"{0}\"", memberPath));
  }
}

template <class T>
base::Value Write(const T& value, const T& defaults) {
  // A group holds only its changed members, compared with the same member of `defaults`. If just
  // the live backend's port was changed, the result is one object "live_backend" with "udp_port"
  // alone in it; with no change it is an empty object.
  if constexpr (Group<T>) {
    base::Map object;
    ForEachMember(value, [&](std::string_view name, auto field) {
      if (value.*field != defaults.*field) object.Set(name, Write(value.*field, defaults.*field));
    });
    return object;
  } else if constexpr (std::constructible_from<base::Value, T>) {
    return value;
  } else {
    // What a Value cannot be made from directly, such as the vectors and pairs of hosts, becomes a
    // list.
    return base::List::Of(value);
  }
}

// Paths are appended to a root, so the slash that people like to end one with is dropped.
void TrimRoots(Deployment& deployment) {
  // Drops every slash at the end, not just one: "host/data//" becomes "host/data". An empty root,
  // such as an unused second host, stays empty.
  const auto trim = [](std::string& root) {
    while (root.ends_with('/')) root.pop_back();
  };
  std::ranges::for_each(deployment.contentHosts, trim);
  for (BackendHosts* backend : {&deployment.liveBackend, &deployment.developmentBackend}) {
    std::ranges::for_each(backend->socketHosts, trim);
    std::ranges::for_each(backend->tablesHosts, trim);
    trim(backend->logHost);
  }
}

// The column is chosen by member pointer, so one loop over the rows fills either set.
AttributionTokens TokensOf(const char* TokenRow::* column) {
  AttributionTokens tokens;
  for (const TokenRow& row : kTokens) tokens.*row.member = row.*column;
  return tokens;
}

}  // namespace

AttributionTokens AttributionTokens::Standard() { return TokensOf(&TokenRow::standard); }
AttributionTokens AttributionTokens::ChinaIos() { return TokensOf(&TokenRow::chinaIos); }

std::string_view AttributionTokens::NameOf(std::string_view token) const {
  // The first matching row wins if two events share a token. The view points to the table's own
  // literal, so it stays valid after this object is gone; an empty one means that no row matched.
  for (const TokenRow& row : kTokens) {
    if (this->*row.member == token) return row.name;
  }
  return {};
}

Deployment& Deployment::Current() { return base::Slot<Deployment>(); }

Deployment Deployment::FromJson(std::string_view text) {
  Deployment deployment;
  Read(base::ParseJson(text), {}, deployment);
  // Trimmed after reading, so that defaults and values from the text are treated alike.
  TrimRoots(deployment);
  return deployment;
}

Deployment Deployment::Load(const base::Path& file) {
  const std::optional<std::string> text = base::ReadText(file);
  // Thrown as the same type that Read uses for wrong content, so a caller can handle both in one
  // place.
  if (!text) throw base::FormatError("the file cannot be read");
  Deployment deployment = FromJson(*text);
  // A relative path is taken from the deployment file's folder, not the working directory:
  // "ca.pem" in "conf/live.json" becomes "conf/ca.pem". An empty one is left alone, since joining
  // it would turn "no file" into the folder.
  if (!deployment.caFile.empty()) deployment.caFile = file.parent_path() / deployment.caFile;
  return deployment;
}

std::string Deployment::ToJson() const {
  return base::ToJson(Write(*this, Deployment{}), 2) + '\n';
}

}  // namespace sdk
