#include "engine/scene/component.h"

#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

using Question = std::pair<const std::type_info*, bool (*)(const Component&)>;

struct QuestionHash {
  std::size_t operator()(const Question& question) const {
    return std::hash<const void*>()(question.first) * 31 +
           std::hash<const void*>()(reinterpret_cast<const void*>(question.second));
  }
};

}  // namespace

bool detail::Passes(const Component& component, bool (*test)(const Component&)) {
  // Facts about classes, true in every run, so they outlive it; each thread keeps its own.
  thread_local std::unordered_map<Question, bool, QuestionHash> answers;
  const Question question{&typeid(component), test};
  const auto known = answers.find(question);
  return known != answers.end() ? known->second
                                : answers.emplace(question, test(component)).first->second;
}

Object& Component::Owner() const { return base::Require(_owner, "The component's object"); }

void Component::SetEnabled(bool enabled) {
  if (std::exchange(_enabled, enabled) != enabled && _owner) Reconcile();
}

void Component::Destroy() { World::Current().DestroyLater(*this); }

void Component::Reconcile() {
  if (!_created && !_destroying && _owner->ActiveInHierarchy()) {
    _created = true;
    base::LogFailure([this] { OnCreate(); });
  }
  const bool live = _created && _enabled && !_destroying && _owner->ActiveInHierarchy();
  if (std::exchange(_live, live) == live) return;
  if (live) World::Current().List(*this);
  base::LogFailure([&] { live ? OnEnable() : OnDisable(); });
}

void Component::BeginDestruction() {
  if (std::exchange(_destroying, true)) return;
  Reconcile();
  if (_created) base::LogFailure([this] { OnDestroy(); });
}

}  // namespace engine
