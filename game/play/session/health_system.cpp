/*
 * Counts the lives of a level down and up and mirrors the count in the hearts bar. Both components
 * register themselves in one shared slot when they are created, so Instance() is of use only after
 * that. A loss passes from ReduceHealth to the bar and, with the last life, to the listeners of
 * OnLowHealth.
 */
#include "game/play/session/health_system.h"

#include "game/foundation/event_controller.h"

namespace {

struct Statics {
  Handle<HealthSystem> health;
  Handle<UIController> ui;
  base::Event<> lowHealth;
};

}  // namespace

Handle<HealthSystem> HealthSystem::Instance() { return base::Slot<Statics>().health; }
base::Event<>& HealthSystem::OnLowHealth() { return base::Slot<Statics>().lowHealth; }
void HealthSystem::OnCreate() { base::Slot<Statics>().health = this; }

void HealthSystem::OnEnable() {
  EventController::AddListener(EventMessage::OnHealthRestored, this, &HealthSystem::RestoreHealth);
}

void HealthSystem::OnDisable() {
  EventController::RemoveListener(EventMessage::OnHealthRestored, this,
                                  &HealthSystem::RestoreHealth);
}

void HealthSystem::ReduceHealth() {
  // With no lives left a further miss changes nothing, so OnLowHealth is raised once until health
  // is restored.
  if (CheckLowHealth()) return;
  --_currentHealth;
  // The bar counts lives lost, not lives left: with 2 of 3 remaining it is set to 1.
  UIController::Instance()->SetProgressorValue(MaxHealth - _currentHealth);
  if (CheckLowHealth()) OnLowHealth().Raise();
}

void HealthSystem::RestoreHealth() {
  _currentHealth = MaxHealth;
  UIController::Instance()->SetProgressorValue(0);
}

Handle<UIController> UIController::Instance() { return base::Slot<Statics>().ui; }
void UIController::OnCreate() { base::Slot<Statics>().ui = this; }

void UIController::SetProgressorValue(int livesLost) {
  heartProgressor->SetValue(static_cast<float>(livesLost));
}
