// The three lives of a level, and the holder of the hearts bar that shows them. Main thread.
#pragma once

#include "engine/ui/controls.h"
#include "game/foundation/prelude.h"

class HealthSystem : public Component {
 public:
  static constexpr int MaxHealth = 3;

  static Handle<HealthSystem> Instance();
  // The last life was lost.
  static base::Event<>& OnLowHealth();

  int CurrentHealth() const { return _currentHealth; }
  bool CheckLowHealth() const { return _currentHealth <= 0; }
  void ReduceHealth();
  void RestoreHealth();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override { RestoreHealth(); }
  void OnDisable() override;

 private:
  int _currentHealth = 0;
};

class UIController : public Component {
 public:
  static Handle<UIController> Instance();

  void SetProgressorValue(int livesLost);

  Handle<engine::ProgressBar> heartProgressor;

 protected:
  void OnCreate() override;
};
