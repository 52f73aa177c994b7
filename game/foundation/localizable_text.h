// Shows the translation of a key in its object's text, and follows the language. Main thread.
#pragma once

#include <string>

#include "game/foundation/prelude.h"

namespace engine {
class Text;
}

class LocalizableText : public Component {
 public:
  explicit LocalizableText(std::string key = {}) : value(std::move(key)) {}

  static void UpdateAll();

  // Shows what the fields below say now.
  void UpdateValue();

  // The texts that show it. With neither set, it is the text of its own object.
  Handle<engine::Text> textfield;
  Handle<engine::Text> textmesh;

  // The key.
  std::string value;
  // What stands in place of "XXX", "YYY" and "ZZZ".
  std::string addDataX;
  std::string addDataY;
  std::string addDataZ;

 protected:
  void OnCreate() override;
  void OnStart() override;
};
