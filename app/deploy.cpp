/*
 * Registers the deployment's own certificate file, if it names one, before making the deployment
 * current, so a failure leaves the previous one in place.
 */
#include "app/deploy.h"

#include <stdexcept>

#include <fmt/core.h>

#include "net/trust.h"

namespace app {

void Deploy(sdk::Deployment deployment) {
  try {
    if (!deployment.caFile.empty()) net::TrustCertificate(deployment.caFile);
  } catch (const std::exception& error) {
    throw std::runtime_error(
        fmt::format("cannot trust {0} ({1}); correct \"ca_file\" in the deployment file",
                    deployment.caFile, error.what()));
  }
  sdk::Deployment::Current() = std::move(deployment);
}

}  // namespace app
