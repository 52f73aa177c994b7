// Disposes every context when the application quits.
#pragma once

namespace Tavro::Quarn {

class EngineTerminator {
 public:
  // Any thread. Only the first call of a run does anything.
  static void Run();
};

}  // namespace Tavro::Quarn
