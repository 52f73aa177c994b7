/*
 * Finds scene objects by name and drives touches, wheel turns and typing at the running game. A
 * lookup walks the tree depth first and skips hidden branches whole; a raycast at the object's
 * middle then tells whether a touch there would land on it. Tap() repeats both until they succeed,
 * and the gestures run a frame after each report to Input, so that the game handles one stage
 * before the next arrives.
 */
#include <stdexcept>

#include "engine/graphics/drawable.h"
#include "engine/scene/scene.h"
#include "engine/ui/popup.h"
#include "engine/ui/text.h"
#include "tests/support/engine/test_engine.h"

namespace support {
namespace {

using engine::Input;
using engine::Object;
using engine::Vec2;

bool IsHidden(const Object& object) {
  const auto* layer = object.Find<engine::Layer>();
  const auto* popup = object.Find<engine::Popup>();
  return !object.ActiveSelf() || (layer && !layer->IsLive()) || (popup && !popup->IsOpen());
}

// The parts of a path need not be parent and direct child: "Menu/Start" also finds a Start several
// levels below Menu. When the rest of the path is not under a matching child, the whole path is
// tried again inside that child, so nested objects of the same name do not end the search early.
Object* FindVisible(const Object& parent, std::string_view path) {
  const std::size_t slash = path.find('/');
  for (const auto& child : parent.Children()) {
    if (IsHidden(*child)) continue;
    Object* found = nullptr;
    if (child->Name() == path.substr(0, slash)) {
      found = slash == path.npos ? child.get() : FindVisible(*child, path.substr(slash + 1));
    }
    if (!found) found = FindVisible(*child, path);
    if (found) return found;
  }
  return nullptr;
}

}  // namespace

Object* FindVisible(std::string_view name) { return FindVisible(engine::Scene::Root(), name); }

std::optional<Vec2> Reachable(std::string_view name) {
  const Object* object = FindVisible(name);
  if (!object) return std::nullopt;
  const Vec2 middle = object->WorldRect().Center();
  const auto hits = engine::Raycast(middle);
  // Only the first hit counts. An object that is hit further down the list is covered, and so not
  // reachable.
  if (hits.empty() || !hits.front()->IsWithin(*object)) return std::nullopt;
  return middle;
}

Object* TestEngine::Visible(std::string_view name) { return FindVisible(name); }

std::string TestEngine::TextOf(std::string_view name) {
  const Object& object = base::Require(Visible(name), name);
  return base::Require(object.FindInChildren<engine::Text>(), "A text").Value();
}

void TestEngine::Tap(std::string_view name) {
  std::optional<Vec2> middle;
  // The middle is kept from the very check that succeeded, so the tap goes where the raycast was
  // made.
  const auto reachable = [&] { return (middle = Reachable(name)).has_value(); };
  if (!RunUntil(reachable, 10s)) throw std::runtime_error("Cannot tap " + std::string(name));
  TapAt(*middle);
}

void TestEngine::TapAt(Vec2 position) { Drag(position, position, 0); }

void TestEngine::Drag(Vec2 from, Vec2 to, int steps) {
  Input::Press(0, from);
  Frame();
  // With 4 steps the moves land at a quarter, a half, three quarters and the end. With 0 steps, as
  // TapAt() asks, the loop and its division are skipped, which leaves a press and a release a
  // frame apart.
  for (int step = 1; step <= steps; ++step) {
    Input::Move(0, Lerp(from, to, static_cast<float>(step) / static_cast<float>(steps)));
    Frame();
  }
  Input::Release(0, to);
  Frame();
}

void TestEngine::Pinch(Vec2 centre, float fromGap, float toGap, int steps) {
  const auto both = [&](void (*report)(int, Vec2), float gap) {
    // A gap of 100 puts the fingers 50 to the left and 50 to the right of the centre. Both report
    // before the one frame, so the game never sees a frame with only one of them moved.
    report(0, centre - Vec2{gap / 2, 0});
    report(1, centre + Vec2{gap / 2, 0});
    Frame();
  };
  both(Input::Press, fromGap);
  for (int step = 1; step <= steps; ++step) {
    both(Input::Move,
         engine::Lerp(fromGap, toGap, static_cast<float>(step) / static_cast<float>(steps)));
  }
  both(Input::Release, toGap);
}

void TestEngine::Wheel(Vec2 position, float turns) {
  Input::Wheel(position, turns);
  Frame();
}

void TestEngine::Type(std::string_view text) {
  Input::Type(text);
  Frame();
}

}  // namespace support
