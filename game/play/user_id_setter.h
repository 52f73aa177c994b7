// Shows the backend's user id, for a player who writes to support. Main thread.
#pragma once

#include "engine/ui/text.h"
#include "game/foundation/prelude.h"

class UserIDSetter : public Component {
 public:
  Handle<engine::Text> userIdText;

 protected:
  void OnEnable() override;
};
