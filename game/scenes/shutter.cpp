/*
 * Covers the window with two doors, driven by a Popup whose pose runs from 0, open, to 1, closed.
 * Build fills the handles of the doors and the seal, so the pose that captures them is set after
 * it. The Popup's Shown and Hidden then become the game events that mark the end of each movement.
 */
#include "game/scenes/shutter.h"

#include "engine/ui/game_events.h"
#include "engine/ui/popup.h"
#include "game/scenes/widgets.h"

using namespace engine;
using namespace theme;

namespace {

constexpr float kSealSize = 340;

// Half of the window, from the seam in the middle to `outerEdge`.
Node Door(std::string name, BoxStyle style, float outerEdge) {
  const Node trim = Panel("Trim", {kAccent.top, kAccent.bottom});
  return Panel(std::move(name), style)
      .Do([=](Object& door) {
        // An outer edge of 0 gives the span 0 to 0.5, the lower half; 1 gives 0.5 to 1.
        door.SetAnchors({0, std::min(0.5F, outerEdge)}, {1, std::max(0.5F, outerEdge)});
        // The doors overlap, or a line of what is behind would show between them.
        door.SetSizeDelta({0, 4});
      })
      .Children({Sparkles(), outerEdge > 0 ? Node(trim).Bottom(0, 10) : Node(trim).Top(0, 10)});
}

}  // namespace

void Shutter(Object& root) {
  root.SetName("Shutter");
  root.Add<Canvas>(kShutterOrder);
  Handle<Object> upper;
  Handle<Object> lower;
  Handle<Object> seal;
  Build(
      root,
      {
          Node("Doors").With<WindowFill>().Children({
              Door("Lower", {kSecondary.bottom, kSecondary.edge}, 0).As(lower),
              Door("Upper", {kSkyTop, kSecondary.top}, 1).As(upper),
              Medal("Seal", "logo", kSealSize).As(seal),
          }),
          Column(
              "Download", kCardWidth, 32,
              {
                  Spinner("Spinner", 104, kLight),
                  Label("Label", "DOWNLOADING", {.size = 46, .color = kLight}).Size(kCardWidth, 64),
              })
              .At({0, -400})
              .With<Opacity>()
              .Inactive(),
      });

  auto& popup = root.Add<Popup>();
  popup.showSeconds = 0.32F;
  popup.hideSeconds = 0.36F;
  popup.pose = [upper, lower, seal, download = root.FindChild("Download")](float closed) {
    // Open, each door is off by its full height; closed, the offset is 0. The height is read anew
    // each time, so it follows the window's size.
    const Vec2 away{0, (1 - Eased(Ease::InOut, closed)) * upper->Size().y};
    upper->SetPosition(away);
    lower->SetPosition(-away);
    // The seal waits for the doors: the argument is 0 at closed = 0.6, 0.5 at 0.8 and 1 at 1.
    const float sealed = Eased(Ease::Out, closed * 2.5F - 1.5F);
    seal->SetScale(sealed);
    seal->SetRotation((1 - sealed) * 90);
    download->Get<Opacity>().SetAlpha(sealed);
  };
  popup.Shown += [] { GameEvents::Send("ShutterShowAnimEnd"); };
  popup.Hidden += [] { GameEvents::Send("ShutterHideAnimEnd"); };
}
