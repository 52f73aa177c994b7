/*
 * Turns input events into calls on the touchables of the scene. Attaching a Touchable asks for the
 * router's slot, and the router's constructor subscribes to ReadingInput. A press finds the front
 * object and keeps it in the finger's record; drags, releases and clicks then start from that
 * object, wherever the finger has gone. Raycast() and the router share CollectHits(), so both see
 * the same order and the same modal cut.
 */
#include "engine/ui/touchable.h"

#include <algorithm>

#include "base/log.h"
#include "base/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace engine {

// Hands each frame's input to the objects that it concerns.
class TouchRouter : public base::Trackable {
 public:
  TouchRouter() { World::Current().ReadingInput += {this, &TouchRouter::Route}; }

  struct Hit {
    Handle<Object> object;
    int order;
    bool modal;
  };

  // Keeps `hits` sorted from the back to the front. `order` is that of the outermost layer above.
  static void CollectHits(Object& object, Vec2 point, const Rect& area, std::optional<int> order,
                          std::vector<Hit>& hits) {
    bool caught = false;
    bool modal = false;
    bool sealed = false;
    for (const auto& component : object.Components()) {
      if (const auto* layer = As<Layer>(component.get())) {
        // Returning here leaves out the object with its whole subtree, whatever its other
        // components are.
        if (!layer->IsLive()) return;
        // A nested layer does not change the order that an outer one has set.
        order = order.value_or(layer->Order());
      } else if (As<Clip>(component.get())) {
        if (component->IsLive() && !area.Contains(point)) return;
      } else if (const auto* touchable = As<Touchable>(component.get())) {
        if (!touchable->IsLive()) continue;
        // Noted before the point is tested, so the children are closed off even where this
        // touchable does not catch.
        sealed |= touchable->sealed;
        if (!touchable->Catches(point)) continue;
        caught = true;
        modal |= touchable->modal;
      }
    }
    // Without a layer on the object or above it there is no order, and the object cannot be hit.
    if (caught && order) {
      // upper_bound places a hit after those of equal order, so children come in front of their
      // parent and later siblings in front of earlier ones. Among orders 0, 0, 5 a new 0 goes to
      // index 2.
      hits.insert(std::ranges::upper_bound(hits, *order, {}, &Hit::order), {object, *order, modal});
    }
    if (sealed) return;
    for (const auto& child : object.Children()) {
      // A scale of zero also has no inverse, which the next step needs.
      if (!child->ActiveSelf() || child->Scale().x * child->Scale().y == 0) continue;
      const Vec2 inChild = child->ToParent(area).Inverse().Point(point);
      CollectHits(*child, inChild, child->LocalRect(area), order, hits);
    }
  }

 private:
  // In canvas units.
  static constexpr float kTapSlop = 24;

  // `pressing` and `mayTap` only ever go from true to false, and `moved` from false to true, so
  // each finger gets at most one release and one offer of a drag.
  struct Finger {
    int id;
    Pointer pointer;
    base::Duration pressedAt = base::Now();
    bool pressing = true;
    bool moved = false;
    bool mayTap = true;
    Handle<Touchable> dragged;
  };

  // Asks the touchables of one object until one says yes.
  template <class Ask>
  static Handle<Touchable> AskEach(const Handle<Object>& object, const Ask& ask) {
    if (!object) return nullptr;
    // Handles are gathered first because a callback may remove components or destroy the object.
    // Each one is tested again just before its call.
    std::vector<Handle<Touchable>> touchables;
    for (const auto& component : object->Components()) {
      if (auto* touchable = As<Touchable>(component.get())) touchables.emplace_back(touchable);
    }
    for (const auto& touchable : touchables) {
      bool yes = false;
      if (touchable && touchable->IsLive()) base::LogFailure([&] { yes = ask(*touchable); });
      if (yes) return touchable;
    }
    return nullptr;
  }

  // Starts with the object itself and goes on to its parents, so the nearest willing touchable
  // wins.
  template <class Ask>
  static Handle<Touchable> AskUpwards(Handle<Object> object, const Ask& ask) {
    for (; object; object = object->Parent()) {
      if (auto willing = AskEach(object, ask)) return willing;
    }
    return nullptr;
  }

  template <class Call>
  static void Tell(const Handle<Object>& object, const Call& call) {
    // The comma expression answers false after each call, so AskEach() goes on to all touchables
    // of the object.
    AskEach(object, [&](Touchable& touchable) { return call(touchable), false; });
  }

  static Handle<Object> FrontAt(Vec2 position) {
    const auto hits = Raycast(position);
    return hits.empty() ? nullptr : hits.front();
  }

  void Route() {
    for (const InputEvent& event : Input::Events()) {
      const auto finger = std::ranges::find(_fingers, event.touch.finger, &Finger::id);
      const Vec2 position = event.touch.position;
      if (event.kind == InputEvent::Kind::Press) {
        Press(event.touch);
      } else if (event.kind == InputEvent::Kind::Wheel) {
        ForbidTaps();
        AskUpwards(FrontAt(position),
                   [&](Touchable& t) { return t.OnWheel(position, event.turns); });
      } else if (event.kind == InputEvent::Kind::Cancel) {
        // The list is emptied before the callbacks run, and each finger ends its press and its
        // drag without a click.
        for (Finger& cancelled : std::exchange(_fingers, {})) LetGo(cancelled);
      } else if (finger != _fingers.end() && event.kind == InputEvent::Kind::Move) {
        Move(*finger, position);
      } else if (finger != _fingers.end() && event.kind == InputEvent::Kind::Release) {
        // The release may bring a new position, which can still begin a drag and so cost the
        // finger its click.
        Move(*finger, position);
        Release(*finger);
        _fingers.erase(finger);
      }
    }
  }

  void ForbidTaps() {
    for (Finger& finger : _fingers) finger.mayTap = false;
  }

  // Only a finger that comes alone presses: two cannot work two buttons at once.
  void Press(const Touch& touch) {
    // Comes before the new finger is stored, so it spoils the tap of the fingers already down.
    ForbidTaps();
    // A further finger gets no object, so it causes no press, drag or click, but it is still
    // tracked until its release.
    const Pointer pointer{touch.position, touch.position,
                          _fingers.empty() ? FrontAt(touch.position) : nullptr};
    _fingers.push_back({touch.finger, pointer});
    Tell(pointer.touched, [&](Touchable& touchable) { touchable.OnPress(pointer); });
  }

  static void Move(Finger& finger, Vec2 position) {
    Pointer& pointer = finger.pointer;
    pointer.position = position;
    // The slop is scaled to pixels: at 2 pixels per unit, a finger has moved once it is more than
    // 48 pixels from its start.
    if (!finger.moved && Distance(position, pointer.start) > kTapSlop * Canvas::PixelsPerUnit()) {
      finger.moved = true;
      finger.mayTap = false;
      finger.dragged =
          AskUpwards(pointer.touched, [&](Touchable& t) { return t.OnDragBegin(pointer); });
      // A taken drag ends the press, so OnRelease() comes before the first OnDrag(), and no click
      // follows. If nobody takes it, the press goes on.
      if (finger.dragged) EndPress(finger);
    }
    if (finger.dragged) base::LogFailure([&] { finger.dragged->OnDrag(pointer); });
  }

  static void Release(Finger& finger) {
    const Pointer& pointer = finger.pointer;
    // A button has shrunk under a finger that stayed, which must not cost that finger its click.
    const bool clicks =
        finger.pressing && pointer.touched &&
        (FrontAt(pointer.position) == pointer.touched ||
         (!finger.moved && FrontAt(pointer.touched->WorldRect().Center()) == pointer.touched));
    // `clicks` is worked out before this because LetGo() clears `pressing` and its callbacks may
    // change the scene. Touchables hear OnRelease(), then OnClick(), then perhaps OnTap().
    LetGo(finger);
    if (!clicks) return;
    Tell(pointer.touched, [&](Touchable& touchable) {
      touchable.OnClick(pointer);
      if (IsTap(finger)) touchable.OnTap(pointer);
    });
  }

  static bool IsTap(const Finger& finger) {
    const TouchSettings& limits = TouchSettings::Current();
    const float travel = Distance(finger.pointer.position, finger.pointer.start);
    // Move() clears `mayTap` beyond kTapSlop, so `swipeLength` tightens the limit only when it is
    // set below 24.
    return finger.mayTap && travel < limits.swipeLength * Canvas::PixelsPerUnit() &&
           base::ToSeconds(base::Now() - finger.pressedAt) < limits.longTapDuration;
  }

  static void EndPress(Finger& finger) {
    if (!std::exchange(finger.pressing, false)) return;
    Tell(finger.pointer.touched, [](Touchable& touchable) { touchable.OnRelease(); });
  }

  static void LetGo(Finger& finger) {
    EndPress(finger);
    if (finger.dragged) base::LogFailure([&] { finger.dragged->OnDragEnd(); });
  }

  std::vector<Finger> _fingers;
};

void Touchable::OnAttach() { base::Slot<TouchRouter>(); }

std::vector<Handle<Object>> Raycast(Vec2 position) {
  std::vector<TouchRouter::Hit> hits;
  TouchRouter::CollectHits(Scene::Root(), position, {}, std::nullopt, hits);

  std::vector<Handle<Object>> objects;
  // The hits run from back to front, so they are read in reverse. A modal object is itself
  // included before the search stops.
  for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
    objects.push_back(hit->object);
    if (hit->modal) break;
  }
  return objects;
}

bool WheelPinch::OnWheel(Vec2 position, float turns) {
  constexpr float kSpreadPerTurn = 150;
  // Shrinks the rectangle to keep the pinch's centre clear of the edges. If nothing is left, the
  // middle serves, since clamp needs a minimum no greater than its maximum.
  const Rect room = Owner().WorldRect().Grown(-Input::kPinchReach - 1);
  const Vec2 centre = room.IsEmpty() ? room.Center()
                                     : Vec2{std::clamp(position.x, room.min.x, room.max.x),
                                            std::clamp(position.y, room.min.y, room.max.y)};
  Input::Pinch(centre, turns * kSpreadPerTurn);
  return true;
}

}  // namespace engine
