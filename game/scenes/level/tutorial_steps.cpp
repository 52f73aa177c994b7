/*
 * Builds the tutorial's overlays and stores them in the tutorial as three callbacks, each of which
 * fills the root object it is given and fades it in. The tap step marks a spot on both pictures
 * and shades the rest, while the hint steps ring the hint button. The callbacks look the pictures
 * and the button up when they run, so those must still exist then.
 */
#include "game/scenes/level/tutorial_steps.h"

#include "game/play/session/tutorial_logic.h"
#include "game/scenes/level/effects.h"
#include "game/scenes/level/layout.h"

using namespace engine;
using namespace theme;

namespace {

using Pictures = std::array<Handle<Object>, 2>;

constexpr float kSpotSize = 230;
constexpr Color kShade = kDim.WithAlpha(0.5F);

Animation FadeIn(float delay) {
  return {.tracks = {{"", Property::Alpha, {{delay, 0}, {delay + 0.35F, 1}}}}};
}

// Covers a picture, and takes its touches.
Node Cover(const Handle<Object>& picture) {
  return Node("Cover")
      .Size(layout::kPictureSize.x, layout::kPictureSize.y)
      .With<PinnedTo>(picture)
      .With<Touchable>()
      .With<Clip>(layout::kPictureRadius);
}

// Shade all round a clear disc: a ring whose outside lies beyond the picture.
Node ShadeAround(const Handle<Object>& spot) {
  constexpr float kReach = 1300;
  // The rim is 1300 - 115 = 1185 wide, which leaves a hole of radius 115, half of kSpotSize. The
  // cover's Clip cuts off what reaches past the picture.
  return Panel("Shade", {.color = kShade, .radius = kReach, .rim = kReach - kSpotSize / 2})
      .Size(2 * kReach, 2 * kReach)
      .With<PinnedTo>(spot);
}

// Its fingertip is at its place.
Node Hand() {
  // The first and last Y keys are both -26, so the loop has no jump. The hand shrinks to 0.88 at
  // 0.45, while it rests on the target.
  return Node("Hand")
      .Children({Icon("hand", 170).At(kCenter, {}, {0.42F, 0.95F}).Rotated(24)})
      .With<Animator>(Animation{
          .tracks = {{"hand", Property::Y, {{0, -26}, {0.35F, 0}, {0.55F, 0}, {1.2F, -26}}},
                     {"hand", Property::Scale, {{0, 1}, {0.35F, 1}, {0.45F, 0.88F}, {0.6F, 1}}}},
          .loops = true});
}

Node Spot(std::string name) {
  // The ring is 238 across with a rim of 9, so it spans radii 110 to 119 and hides the edge of the
  // clear disc at 115.
  return Panel(std::move(name), {.color = kGold, .radius = kSpotSize, .rim = 9})
      .Size(kSpotSize + 8, kSpotSize + 8)
      .With<Button>()
      .Children({Ripple(kSpotSize * 1.6F, kGold, /*repeats=*/true)});
}

Node Bubble(std::string key) {
  return Panel("Bubble", {.color = kDim.WithAlpha(0.4F), .radius = 60, .blur = 30})
      .Size(960, 190)
      .With<Box>(BoxStyle{.color = kPaper, .radius = 52})
      .Children(
          {Label("Text", std::move(key), {.size = 48, .color = kInk}).Fill({40, 24, 40, 24})});
}

void TapStep(Object& root, const Pictures& pictures, const Handle<Object>& hintButton) {
  Pictures spots;
  // Covers is added first to come before the markers among the children, but filled last, because
  // its shades pin to the spots that the first Build creates.
  Object& covers = root.AddChild("Covers");
  Build(root, {
                  // It stands over the hint button, whose turn comes next.
                  Node("Caption")
                      .With<PinnedTo>(hintButton)
                      .Children({Bubble("TUTORIAL_TAP").With<Touchable>()}),
                  Spot("First").As(spots[0]),
                  Spot("Second").At({0, -layout::kPicturePitch}).As(spots[1]),
                  Hand().At({30, -56}),
              });
  Build(covers, {Cover(pictures[0]).Children({ShadeAround(spots[0])}),
                 Cover(pictures[1]).Children({ShadeAround(spots[1])})});
  root.Add<Animator>(FadeIn(0.3F));
}

Node HintCaption() {
  return Bubble("TUTORIAL_HINT_STEP")
      .At({0, layout::kHintButtonSize.y / 2 + 150})
      .Children({Panel("Tail", {.color = kPaper, .radius = 8})
                     .Size(48, 48)
                     .At(kBottom, {0, 4}, kCenter)
                     .Rotated(45)});
}

Node HintPointer(const Handle<Object>& hintButton) {
  const Vec2 size = layout::kHintButtonSize;
  return Node("Pointer")
      .With<PinnedTo>(hintButton)
      .Children({
          Panel("UseHint", {.color = kLight, .radius = kButtonRadius + 14, .rim = 7})
              .Size(size.x + 28, size.y + 28)
              .With<Button>(),
          Hand().At({size.x * 0.4F, 20}),
      });
}

}  // namespace

void SetTutorialSteps(TutorialLogic& tutorial, const Pictures& pictures,
                      const Handle<Object>& hintButton) {
  // The handles are captured by value, since the parameters are gone when this runs, but the
  // tutorial by reference, because the callback writes its shapePoints.
  tutorial.tutorTapTemplate = [=, &tutorial](Object& root) {
    // The guided find bursts where the marker is, which differs with the level's content.
    const Vec2 onPicture = ScreenToLocal(*pictures[0], root.WorldPosition());
    // Both entries get the same point, as the second marker stands at the same place on its own
    // picture, one pitch lower.
    tutorial.shapePoints = {onPicture, onPicture};
    TapStep(root, pictures, hintButton);
  };
  tutorial.tutorHintTemplate = [=](Object& root) {
    Build(root, {Cover(pictures[0]).With<Box>(BoxStyle{kShade}),
                 Cover(pictures[1]).With<Box>(BoxStyle{kShade}),
                 HintPointer(hintButton).Children({HintCaption()})});
    root.Add<Animator>(FadeIn(0.6F));
  };
  // The game goes on under this one, so it stays off the pictures.
  tutorial.tutorHintTemplateV2 = [=](Object& root) {
    Build(root, {HintPointer(hintButton)});
    root.Add<Animator>(FadeIn(0.6F));
  };
}
