// Plays keyframes on its object and the objects below it, from the start whenever it is enabled.
// Main thread.
//
//   object.Add<Animator>(Animation{
//       .tracks = {{"Tick", Property::Scale, {{0, 0}, {0.3F, 1, Ease::OutBack}}}},
//       .events = {{0.5F, [](Object& self) { self.Destroy(); }}}});
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/tween.h"
#include "engine/scene/component.h"

namespace engine {

// X and Y are those of Position(). Alpha is that of the Opacity, which is added where it is
// missing.
enum class Property { X, Y, Scale, Rotation, Alpha };

struct Keyframe {
  float time = 0;
  float value = 0;
  // Of the way from the keyframe before.
  Ease ease = Ease::InOut;
};

struct Track {
  // The name of an object below the animator's; empty for that object itself.
  std::string target;
  Property property = Property::X;
  std::vector<Keyframe> keys;
};

struct AnimationEvent {
  float time = 0;
  std::function<void(Object&)> action;
};

// It lasts until its last keyframe or event.
struct Animation {
  std::vector<Track> tracks;
  std::vector<AnimationEvent> events;
  bool loops = false;
  // Runs on whatever the time scale.
  bool realTime = false;
};

class Animator : public Component {
 public:
  explicit Animator(Animation animation = {});

  // Plays again, from a share of the length. Events before that point are left out.
  void Play(float normalizedTime = 0);
  // Back to the first pose.
  void Rebind() { Play(); }

 protected:
  void OnEnable() override { Play(); }
  void OnUpdate() override;

 private:
  void Pose();
  void RaiseEvents(float from, float to);

  const Animation _animation;
  const float _length;
  float _time = 0;
  bool _playing = false;
};

}  // namespace engine
