/*
 * Checks how a deployment is read from JSON: the defaults of absent members, the texts of errors,
 * and where a certificate path leads. The first test compares whole deployments, so a member
 * changed by mistake shows as well. The last one goes through files in a temporary folder, since a
 * relative path is resolved against the folder of its file.
 */
#include "sdk/deployment.h"

#include <gmock/gmock.h>

#include "tests/support/test_run.h"

namespace {

using sdk::Deployment;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Deployment, MissingMembersKeepTheirDefaultsAtEveryDepth) {
  Deployment expected;
  expected.contentHosts[0] = "https://one";
  expected.liveBackend.socketHosts = {"wss://two:8443"};
  expected.chinaIosAttributionTokens.level10 = "abc123";

  const Deployment read = Deployment::FromJson(R"({
    "content_hosts": ["https://one/"],
    "live_backend": {"socket_hosts": ["wss://two:8443"]},
    "china_ios_attribution_tokens": {"level_10": "abc123"}})");

  EXPECT_EQ(read, expected);
  EXPECT_EQ(Deployment::FromJson(read.ToJson()), expected);
  // Members that hold their defaults are not written.
  EXPECT_EQ(Deployment().ToJson(), "{}\n");
}

TEST(Deployment, ErrorsNameTheMember) {
  // 65536 is one past the largest port, and 1.5 is not whole.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"content_host": []})", R"(unknown member "content_host")"},
      {R"({"live_backend": {"port": 1}})", R"(unknown member "live_backend.port")"},
      {R"({"ca_file": 3})", R"("ca_file" must be a text)"},
      {R"({"content_hosts": ["a", "b", "c"]})", "content_hosts"},
      {R"({"content_hosts": ["a", 2]})", "content_hosts"},
      {R"({"live_backend": {"udp_port": 65536}})", "live_backend.udp_port"},
      {R"({"live_backend": {"udp_port": 1.5}})", "live_backend.udp_port"},
      {"[]", "must be a JSON object"},
      {"{", "Invalid JSON"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_THAT([&] { Deployment::FromJson(text); },
                ThrowsMessage<base::FormatError>(HasSubstr(message)));
  }
}

TEST(Deployment, ACertificateIsLookedForBesideTheFile) {
  const support::TempDir dir;
  // The file does not exist yet.
  EXPECT_THROW(Deployment::Load(dir / "hosts.json"), base::FormatError);
  base::WriteFile(dir / "hosts.json", R"({"ca_file": "ca.pem"})");
  EXPECT_EQ(Deployment::Load(dir / "hosts.json").caFile, dir / "ca.pem");
  base::WriteFile(dir / "hosts.json", R"({"ca_file": "/etc/ca.pem"})");
  EXPECT_EQ(Deployment::Load(dir / "hosts.json").caFile, "/etc/ca.pem");
}

}  // namespace
