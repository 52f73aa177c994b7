// Points the run at its hosts. Main thread, before the services are provided.
#pragma once

#include "sdk/deployment.h"

namespace app {

// Throws std::runtime_error, with a line for the player, when its certificate cannot be used.
void Deploy(sdk::Deployment deployment);

}  // namespace app
