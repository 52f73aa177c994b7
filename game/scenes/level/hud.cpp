/*
 * Builds the hearts, the find counters and the hint button, and ties them to the level controller.
 * Building fills the controller's fields through As, so the controller has to exist first and
 * outlive the pieces that refer to it. Hearts follow the value of a ProgressBar. Each counter has
 * a matching row of stars, and both kinds of row start inactive. The end of the star animation and
 * the click on the hint go out as named events, not as calls to the controller.
 */
#include "game/scenes/level/hud.h"

#include "engine/graphics/particles.h"
#include "game/play/session/health_system.h"
#include "game/play/session/level_controller.h"
#include "game/play/ui_helpers.h"
#include "game/scenes/level/effects.h"
#include "game/scenes/level/layout.h"

using namespace engine;
using namespace theme;

namespace {

constexpr float kHeartSize = 78;
constexpr float kSlotSize = 80;
constexpr float kSlotGap = 16;
constexpr float kCounterPadding = 16;
// A slot with padding above and below: 80 + 2 * 16 = 112.
constexpr float kCounterHeight = kSlotSize + 2 * kCounterPadding;
// From a find until its stars are at the counter.
constexpr float kFreeFlight = 0.16F;
// Seconds of pull that follow the free flight. The two together are 0.66, which the tick's timing
// is worked out from.
constexpr float kPull = 0.5F;

// `side` is -1 for the left half and 1 for the right. It turns the sideways drift and the rotation
// round, so the halves part: the left one ends 40 to the left, turned by 40 degrees. Both fall by
// 130 and fade over the last 0.3 seconds.
Node HeartHalf(std::string art, float side) {
  return Icon(std::move(art), kHeartSize)
      .With<Animator>(Animation{
          .tracks = {{"", Property::Scale, {{0, 1}, {0.14F, 1.45F, Ease::Out}, {0.8F, 1}}},
                     {"", Property::X, {{0.14F, 0}, {0.8F, 40 * side, Ease::Out}}},
                     {"", Property::Y, {{0.2F, 0}, {0.8F, -130, Ease::In}}},
                     {"", Property::Rotation, {{0.14F, 0}, {0.8F, -40 * side, Ease::Out}}},
                     {"", Property::Alpha, {{0.5F, 1}, {0.8F, 0}}}}});
}

// The whole heart and the broken one share a place, and ShowLivesLost switches between them. It
// finds them by these names.
Node Heart() {
  return Icon("heart_plain", kHeartSize, kWell.WithAlpha(0.55F))
      .Named("Heart")
      .Children({
          Icon("heart", kHeartSize).Named("Whole").With<Animator>(PopIn()),
          Node("Broken").Inactive().Children(
              {HeartHalf("heart_left", -1), HeartHalf("heart_right", 1)}),
      });
}

void ShowLivesLost(const Object& hearts, float lost) {
  // Hearts break from the end of the row. With three hearts and one life lost, the count runs 2,
  // 1, 0, and the third heart, at 0, is broken. Half a life lost gives 2.5, 1.5, 0.5 and breaks
  // none, as a heart goes only with a full life. Every child of the row has to be a heart, since
  // each one uses up a count.
  float lives = HealthSystem::MaxHealth - lost;
  for (const auto& heart : hearts.Children()) {
    const bool whole = lives-- > 0;
    heart->FindChild("Whole")->SetActive(whole);
    heart->FindChild("Broken")->SetActive(!whole);
  }
}

void Slot(Object& root) {
  // At 0.56 seconds, 0.1 before the stars are due, the tick starts to grow. It is largest at 0.70,
  // as they come in, and settles at 0.92. Changing the flight or the pull moves the tick along
  // with them.
  constexpr float kArrival = kFreeFlight + kPull - 0.1F;
  Panel("Slot", {.color = kGlass, .radius = kSlotSize})
      .Size(kSlotSize, kSlotSize)
      .With<Text>(TextStyle{.size = 42, .color = kLightMuted}, "?")
      .Children({
          Panel("Tick", {Color::Hex(0x3DD68C), Color::Hex(0x14945F), kSlotSize})
              .Fill()
              .Inactive()
              .With<Animator>(Animation{.tracks = {{"",
                                                    Property::Scale,
                                                    {{kArrival, 0},
                                                     {kArrival + 0.14F, 1.35F, Ease::Out},
                                                     {kArrival + 0.36F, 1}}}}})
              .Children({Icon("check", 50)}),
          Node("Field").With<ParticleForceField>(kFreeFlight, kPull),
      })
      .ApplyTo(root);
}

// The ticks turn to stars, one after another.
void DoneMark(Object& root) {
  // The parent's child count serves as the mark's place in the row, as the marks are added one by
  // one. A count of 5 waits 0.3 seconds, and from 9 on the cap of 0.5 holds. A mark settles 0.35
  // after its delay, so the latest is done at 0.85, when AllFound sends its event. A longer cap
  // would need a later event.
  const float delay = std::min(0.06F * static_cast<float>(root.Parent()->Children().size()), 0.5F);
  Node("DoneMark")
      .Size(kSlotSize, kSlotSize)
      .Children({
          Panel("Disc", {kAccent.top, kAccent.bottom, kSlotSize})
              .Fill(-1)
              .With<Animator>(Animation{
                  .tracks = {{"",
                              Property::Scale,
                              {{delay, 0}, {delay + 0.15F, 1.4F, Ease::Out}, {delay + 0.35F, 1}}},
                             {"",
                              Property::Y,
                              {{delay, 0}, {delay + 0.15F, 22, Ease::Out}, {delay + 0.35F, 0}}}}})
              .Children({Icon("star_plain", 56)}),
      })
      .ApplyTo(root);
}

Node SlotRow(std::string name, int slots, const Template& slot) {
  // The width of 0 is only a start, since the stack takes it from the slots. Five of them need 5 *
  // 80 + 4 * 16 + 2 * 16 = 496. A row that outgrows the picture is scaled down as a whole. With no
  // slots the vector is empty and the row has no children.
  return Node(std::move(name))
      .Size(0, kCounterHeight)
      .Inactive()
      .With<Stack>(Axis::Horizontal, kSlotGap, kCounterPadding, kCounterPadding)
      .With<WidthLimit>(layout::kPictureSize.x)
      .Children(std::vector(slots, Node("Slot").Do(slot)));
}

Node Counter(int slots) {
  return SlotRow("Counter", slots, Slot)
      .With<Box>(BoxStyle{.color = kWell, .radius = kCounterHeight});
}

Node AllFound(int slots) {
  // SendEvent is a method of AnimationEventActions, so the row has to carry that component beside
  // its animator.
  const auto finish = [](Object& row) {
    row.Get<AnimationEventActions>().SendEvent("DoneAnimEnd");
  };
  return SlotRow("AllFound", slots, DoneMark)
      .With<AnimationEventActions>()
      .With<Animator>(Animation{.events = {{0.85F, finish}}});
}

Animation HintPulse(LevelController& controller) {
  // Two swells fill the first second and the last key holds the button still until the third, so a
  // round takes 3 seconds. The event at 0 comes back with each round and asks for the arrow again.
  return {
      .tracks =
          {{"", Property::Scale, {{0, 1}, {0.25F, 1.1F}, {0.5F, 1}, {0.75F, 1.1F}, {1, 1}, {3, 1}}},
           {"bulb", Property::Rotation, {{0, 0}, {0.25F, 12}, {0.5F, -12}, {0.75F, 12}, {1, 0}}}},
      .events = {{0,
                  [&controller](Object&) {
                    // The pulse can run while no level is being played, and then no arrow is
                    // wanted.
                    if (controller.InLevel()) controller.ShowTipArrow();
                  }}},
      .loops = true};
}

Node TipArrow() {
  // The arrow stands 80 beyond the button's right edge, at 460 / 2 + 80 = 310. It switches itself
  // off after 1.4 seconds, well before the pulse asks for it again at 3.
  return Node("TipArrow")
      .At({layout::kHintButtonSize.x / 2 + 80, 0})
      .Inactive()
      .With<AnimationEventActions>()
      .Children({Icon("hand", 130).Rotated(90)})
      .With<Animator>(Animation{
          .tracks = {{"hand",
                      Property::X,
                      {{0, 30}, {0.25F, -10}, {0.5F, 30}, {0.75F, -10}, {1, 30}}},
                     {"hand", Property::Alpha, {{0, 0}, {0.15F, 1}, {1.1F, 1}, {1.4F, 0}}}},
          .events = {
              {1.4F, [](Object& arrow) { arrow.Get<AnimationEventActions>().DisableObject(); }}}});
}

}  // namespace

Node Hearts() {
  constexpr float kGap = 4;
  // There is one gap fewer than there are hearts. Three would take 3 * 82 - 4 = 242.
  constexpr float kWidth = HealthSystem::MaxHealth * (kHeartSize + kGap) - kGap;
  // Sized before it is placed, so that it keeps its place at the edge it is put against.
  return Row("Hearts", kHeartSize, kGap, std::vector(HealthSystem::MaxHealth, Heart()))
      .Size(kWidth, kHeartSize)
      .With<ProgressBar>(static_cast<float>(HealthSystem::MaxHealth))
      .Do([](Object& hearts) {
        // The bar's value counts upwards as lives are lost, so 0 shows all hearts whole.
        hearts.Get<ProgressBar>().Displayed +=
            [&hearts](float lost) { ShowLivesLost(hearts, lost); };
      });
}

Node FindCounter(LevelController& controller) {
  // The controller gets the same templates that the rows below are built from, so slots and marks
  // added later look like the first ones. The second counter and its star row start with none.
  controller.slotTemplate = Slot;
  controller.doneMarkTemplate = DoneMark;
  return Node("Finds").Children({
      Counter(LevelController::kUsualZoneCount).As(controller.containers[0]),
      Counter(0).As(controller.containers[1]),
      AllFound(LevelController::kUsualZoneCount).As(controller.marksDoneAnims[0]),
      AllFound(0).As(controller.marksDoneAnims[1]),
  });
}

Node HintControls(LevelController& controller) {
  const Node button =
      BlankButton(
          "Hint", kAccent, layout::kHintButtonSize,
          {
              Row("Content", 100, 16,
                  {
                      Panel("Lamp", {.color = kPaper, .radius = 50})
                          .Size(100, 100)
                          .Children({Icon("bulb", 76), Spinner("Waiting", 100, kInk)
                                                           .Inactive()
                                                           .As(controller.adPreloader)}),
                      Label("Label", "GAME_SCREEN_HINT",
                            {.size = 58, .color = kInk, .hug = Hug::Width})
                          .Size(280, 76),
                  }),
              Panel("Supply", {kPrimary.top, kPrimary.bottom, 40})
                  .Size(76, 76)
                  .At(kTopRight, {-12, -8}, kCenter)
                  .With<Box>(BoxStyle{.color = kLight, .radius = 40, .rim = 5})
                  .Children({Icon("infinity", 50)})
                  .As(controller.hintButtonCounterContainer),
              Icon("sparkle", 44).At(kTopLeft, {14, -6}, kCenter).As(controller.hintButtonAdIcon),
          })
          .Do(SendsOnClick("OnHintBtClick"));
  // Only the button lies under the pulse. The arrow is its sibling, so it does not swell with the
  // button and keeps its distance.
  return Node("HintControls")
      .Children({
          Node("Pulse")
              .Children({button})
              .With<Animator>(HintPulse(controller))
              .As(controller.hintHighlight),
          TipArrow().As(controller.tipArrow),
      });
}
