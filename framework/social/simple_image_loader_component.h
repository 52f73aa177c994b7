// A host for the routines that load a profile's picture. Main thread.
#pragma once

#include "engine/scene/component.h"

namespace Tavro::Utils {

class SimpleImageLoaderComponent final : public engine::Component {
 public:
  void Dispose() {
    StopAllRoutines();
    Destroy();
  }
};

}  // namespace Tavro::Utils
