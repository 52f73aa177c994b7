/*
 * Builds the short-lived effects and the outlines of the level's pictures. Each template receives
 * an empty object and adds components and children to it. The find and the miss clean up after
 * themselves: an animation event at one second calls DestroysObject, which works through the
 * AnimationEventActions on the same object. The outline and the comet have no such event and last
 * until other code removes them. Ripple and Confetti return nodes instead, for use inside larger
 * trees.
 */
#include "game/scenes/level/effects.h"

#include "engine/graphics/line_renderer.h"
#include "engine/graphics/particles.h"
#include "game/play/session/mark.h"
#include "game/play/ui_helpers.h"

using namespace engine;
using namespace theme;

namespace {

constexpr Color kAmber = Color::Hex(0xFF9F1C);
constexpr Color kShadow = Color::Hex(0x090A26, 0.45F);

// Dark and light at once, so that it shows on any picture.
Node Spark(float size) {
  // The boxes lie on one another, each smaller than the last. At size 34 the amber one is drawn in
  // by 4.08 and the light one by 8.5, which leaves the shadow as a soft dark rim.
  return Panel("Spark", {.color = kShadow, .radius = size, .blur = size * 0.3F})
      .Size(size, size)
      .With<Box>(BoxStyle{.color = kAmber, .radius = size}, Vec2{}, -size * 0.12F)
      .With<Box>(BoxStyle{.color = kLight, .radius = size, .blur = size * 0.15F}, Vec2{},
                 -size * 0.25F);
}

Routine SwellOutline(Handle<LineRenderer> line) {
  // The line starts at 2.2 times its width and settles at 1. A share of 0.5 gives 1.6, which
  // easing out reaches before half the time has passed.
  return Tween(0.45F, Ease::Out, [line](float share) { line->SetWidth(Lerp(2.2F, 1.0F, share)); });
}

// Shows the spark for as long as its mark is hinted.
class ShownWhileHinted final : public Component {
 public:
  Handle<Object> spark;

 private:
  // This sits on the mark's object and not on the spark, because the spark is inactive until a
  // hint and could not switch itself on.
  void OnLateUpdate() override { spark->SetActive(Owner().Get<Mark>().IsHintActivated()); }
};

}  // namespace

// The object must carry AnimationEventActions, so a template that uses this event has to add that
// component to its root as well.
void DestroysObject(Object& object) { object.Get<AnimationEventActions>().DestroyObject(); }

Node Ripple(float size, Color color, bool repeats) {
  // A repeating ring is slower and starts at 0.6 of its size, a single one at 0.2. Both have faded
  // to nothing at the end, so the jump back to the start of a loop is not seen.
  const float seconds = repeats ? 1.2F : 0.5F;
  return Panel("Ripple", {.color = color, .radius = size, .rim = size / 18})
      .Size(size, size)
      .With<Animator>(Animation{
          .tracks = {{"", Property::Scale, {{0, repeats ? 0.6F : 0.2F}, {seconds, 1, Ease::Out}}},
                     {"", Property::Alpha, {{0, 1}, {seconds, 0, Ease::In}}}},
          .loops = repeats});
}

Node Confetti(Vec2 position, float degrees) {
  // The paper leaves within 20 degrees to either side of the given direction: 68 spreads over 48
  // to 88. Directions that add up to 180, such as 68 and 112, mirror each other.
  return Node("Confetti")
      .At(position)
      .With<ParticleSystem>(Emission{.colors = {kGold, kRed, kGreen, kBlue, kLight},
                                     .burst = 46,
                                     .life = {1.8F, 3},
                                     .size = {26, 42},
                                     .aspect = 0.45F,
                                     .speed = {700, 2900},
                                     .direction = {degrees - 20, degrees + 20},
                                     .spin = {-500, 500},
                                     .gravity = 1100,
                                     .drag = 2.2F});
}

// A level makes two marks for each zone in the frame that starts it, so the runner's recipe is
// made once.
void OutlineMark(Object& root) {
  // All marks share this recipe, so nothing that belongs to a single mark may go into it. Each
  // mark gets objects of its own from BuildUnder.
  static const Node kRunner =
      Node("Runner")
          .With<ParticleSystem>(Emission{.colors = {kGold, kAmber, kLight, kAmber},
                                         .perSecond = 170,
                                         .life = {0.45F, 0.8F},
                                         .size = {7, 14},
                                         .speed = {0, 12},
                                         .playsOnEnable = false})
          .Children({Spark(34).Inactive()});
  // From wide to narrow, so that each stroke leaves the edges of the one below in sight. The light
  // one shows 2.25 on either side of the green, half of 10 less 5.5.
  auto& line = root.Add<LineRenderer>(std::vector<LineRenderer::Stroke>{
      {kShadow.WithAlpha(0.3F), 13}, {kLight, 10}, {kGreen, 5.5F}});
  auto& mark = root.Add<Mark>();
  // The swelling runs as a routine of the mark, and starts over each time the mark is shown.
  mark.Shown += {&mark, [&] { mark.StartRoutine(SwellOutline(line)); }};
  auto& hinted = root.Add<ShownWhileHinted>();
  // BuildUnder gives back the runner, whose first child is the spark. A child put ahead of it in
  // the recipe would be switched in its place.
  hinted.spark = kRunner.BuildUnder(root).Children().at(0).get();
}

void FindBurst(Object& root) {
  // The stars cross the other picture on their way.
  root.Parent()->SetAsLastSibling();
  // The event on the next line needs this component when it fires.
  root.Add<AnimationEventActions>();
  root.Add<Animator>(Animation{.events = {{1, DestroysObject}}});
  Build(root, {
                  Node("Stars").With<ParticleSystem>(Emission{.texture = Texture::Svg("star"),
                                                              .burst = 12,
                                                              .life = {1.1F, 1.3F},
                                                              .size = {26, 52},
                                                              .speed = {260, 620},
                                                              .spin = {-260, 260},
                                                              .drag = 6}),
                  Node("Glitter").With<ParticleSystem>(Emission{.colors = {kLight, kGold, kGreen},
                                                                .burst = 20,
                                                                .life = {0.35F, 0.6F},
                                                                .size = {7, 14},
                                                                .speed = {300, 700},
                                                                .drag = 5}),
                  Ripple(220, kLight),
              });
}

void MissMarker(Object& root) {
  // The light cross is drawn first and is 16 larger: bars of 128 by 40 under red ones of 112 by
  // 24, which leaves a light rim of 8 all round.
  const auto cross = [](float growth, Color color) {
    const auto bar = [&](float degrees) {
      return Panel("Bar", {.color = color, .radius = 40})
          .Size(112 + growth, 24 + growth)
          .Rotated(degrees);
    };
    return Node("Bars").Children({bar(45), bar(-45)});
  };
  root.Add<AnimationEventActions>();
  Build(root, {Ripple(240, kRed), Node("Cross").Children({cross(16, kLight), cross(0, kRed)})});
  // The cross pops up in 0.18 seconds, shakes with shrinking swings until 0.48, rests until 0.8
  // and is gone at 1, just when the event destroys the whole marker.
  root.Add<Animator>(
      Animation{.tracks = {{"Cross",
                            Property::Scale,
                            {{0, 0.4F}, {0.18F, 1, Ease::OutBack}, {0.8F, 1}, {1, 0, Ease::In}}},
                           {"Cross",
                            Property::Rotation,
                            {{0.1F, 0}, {0.18F, 14}, {0.28F, -11}, {0.38F, 6}, {0.48F, 0}}}},
                .events = {{1, DestroysObject}}});
}

void HintComet(Object& root) {
  // At 200 a second and at most 0.6 seconds of life, no more than about 120 sparkles are alive at
  // a time.
  root.Add<ParticleSystem>(Emission{.texture = Texture::Svg("sparkle"),
                                    .colors = {kGold, kAmber, kLight},
                                    .perSecond = 200,
                                    .life = {0.3F, 0.6F},
                                    .size = {28, 64},
                                    .speed = {0, 110},
                                    .spin = {-200, 200}});
}
