// What connects a game to the local hosts. Any thread.
#pragma once

#include "local/hosts.h"
#include "sdk/deployment.h"

namespace app {

// The hosts in `folder`, with the content and the defaults that were built beside the program.
inline local::Hosts::Options LocalHostsIn(const base::Path& folder) {
  const base::Path build = base::ProgramFolder().parent_path();
  return {.folder = folder,
          .content = build / "content",
          .firstRemoteConfig = build / "assets/builtin/remote_config_defaults.json"};
}

inline sdk::Deployment DeploymentOf(const local::Addresses& addresses) {
  const sdk::BackendHosts backend{.socketHosts = {addresses.webSocketRoot},
                                  .udpPort = addresses.udpPort,
                                  .tablesHosts = {addresses.tablesRoot},
                                  .logHost = addresses.apiRoot};
  return {.contentHosts = {addresses.primaryContentRoot, addresses.fallbackContentRoot},
          .remoteConfigUrl = addresses.remoteConfigUrl,
          .caFile = addresses.certificateFile,
          .liveBackend = backend,
          .developmentBackend = backend,
          .termsUrl = addresses.termsUrl};
}

}  // namespace app
