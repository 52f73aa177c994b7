// The parts of a daily reward's button, for the scene to fill. It has no behaviour of its own. Main
// thread.
#pragma once

#include "engine/graphics/particles.h"
#include "engine/ui/button.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "game/foundation/prelude.h"

class DailyButton : public Component {
 public:
  Handle<engine::Text> coinCount;
  Handle<engine::ProgressBar> progressor;
  Handle<engine::Button> takeButton;
  Handle<engine::ParticleSystem> coinParticles;
};
