// The one place that chooses what stands behind the interfaces of sdk/. A build for a phone would
// provide the vendors' services here.
#pragma once

namespace app {

// Main thread, once the engine runs and before the first scene.
void ProvideServices();

}  // namespace app
