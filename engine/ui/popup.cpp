/*
 * Moves a popup through its states: Show() and Hide() set the direction, and OnUpdate() moves the
 * openness and announces each end. A movement that is reversed goes on from the openness it had
 * reached, so hiding at 0.5 takes half of hideSeconds. The registry remembers the latest popup of
 * each name.
 */
#include "engine/ui/popup.h"

#include <algorithm>
#include <map>

#include "base/runtime.h"
#include "engine/scene/application.h"
#include "engine/scene/game_time.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

struct NamedPopups {
  struct Entry {
    Template content;
    Handle<Popup> latest;
  };
  std::map<std::string, Entry, std::less<>> entries;
};

}  // namespace

Popup& Popup::Create(const Template& content) {
  if (!content) base::ThrowAbsent("The popup's template");
  return Scene::Create("Popup", content).Get<Popup>();
}

void Popup::Register(std::string name, Template content) {
  base::Slot<NamedPopups>().entries[std::move(name)].content = std::move(content);
}

Popup& Popup::Show(std::string_view name) {
  auto& entries = base::Slot<NamedPopups>().entries;
  const auto named = entries.find(name);
  if (named == entries.end()) base::ThrowAbsent("The popup " + std::string(name));
  auto& [content, latest] = named->second;
  // One that is hiding does not count as open, so a new one is made beside it.
  if (!latest || !latest->IsOpen()) {
    latest = Create(content);
    latest->Owner().SetName(named->first);
    latest->Show();
  }
  return *latest;
}

void Popup::OnCreate() {
  modal = true;
  // Leaves the state as it is, but seals the popup to match.
  Enter(_state);
  SetOpenness(0);
}

void Popup::Show() {
  if (IsOpen()) return;
  Enter(State::Showing);
  Owner().SetAsLastSibling();
  Owner().SetActive(true);
}

void Popup::Hide() {
  if (!IsOpen()) return;
  Enter(State::Hiding);
  // The state has changed by now, so a handler that calls Show() turns the popup back.
  Announce(Hiding);
}

void Popup::OnUpdate() {
  if (_state == State::Showing) {
    SetOpenness(_openness + Time::UnscaledDeltaTime() / showSeconds);
    if (_openness < 1) return;
    Enter(State::Shown);
    Announce(Shown);
  } else if (_state == State::Hiding) {
    SetOpenness(_openness - Time::UnscaledDeltaTime() / hideSeconds);
    if (_openness > 0) return;
    Enter(State::Hidden);
    Owner().SetActive(false);
    Announce(Hidden);
    // A handler of Hidden may have called Show() again, and then the popup lives on.
    if (!IsOpen()) Owner().Destroy();
  }
}

void Popup::Enter(State state) {
  _state = state;
  sealed = state != State::Shown;
}

void Popup::SetOpenness(float openness) {
  _openness = std::clamp(openness, 0.0F, 1.0F);
  if (pose) pose(_openness);
}

}  // namespace engine
