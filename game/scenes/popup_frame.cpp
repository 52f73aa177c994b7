#include "game/scenes/popup_frame.h"

using namespace engine;
using namespace theme;

void BuildCard(Object& root, const PopupFrame& frame, const std::vector<Node>& content) {
  constexpr float kBadge = 250;
  const bool hasEmblem = !frame.emblem.empty();
  Node card = Node("Card")
                  .Size(kCardWidth, 0)
                  .At({0, hasEmblem ? -kBadge / 6 : 0})
                  .With<Box>(BoxStyle{.color = kPaperEdge, .radius = kCardRadius}, Vec2{0, -16})
                  .With<Box>(BoxStyle{.color = kPaper, .radius = kCardRadius})
                  .With<Stack>(Axis::Vertical, 24.0F, hasEmblem ? 136.0F : 56.0F, 60.0F);
  if (hasEmblem) {
    card.Children({
        Panel("Badge", {.color = kPaper, .radius = kBadge})
            .Size(kBadge, kBadge)
            .At(kTop, {}, kCenter)
            .With<Unstacked>()
            .With<Box>(BoxStyle{kPaperShade, Color::Hex(0xD9D5F5), kBadge}, Vec2{}, -16.0F)
            .Children({Icon(frame.emblem, 148).Named("Emblem").With<Animator>(PopIn(0.1F))}),
    });
  }

  root.SetName(frame.name);
  root.Add<Canvas>(frame.order);
  Build(root, {
                  Panel("Dim", {kDim}).With<WindowFill>().With<Opacity>(),
                  Node("Container").Fill().With<Opacity>().Children({card.Children(content)}),
              });
}

Popup& BuildPopup(Object& root, const PopupFrame& frame, const std::vector<Node>& content) {
  auto& popup = root.Add<Popup>();
  BuildCard(root, frame, content);
  popup.pose = [&popup, dim = root.FindChild("Dim"), container = root.FindChild("Container"),
                card = root.FindChild("Card")](float openness) {
    const Ease ease = popup.IsOpen() ? Ease::OutBack : Ease::Out;
    dim->Get<Opacity>().SetAlpha(Eased(Ease::Out, openness));
    container->Get<Opacity>().SetAlpha(Eased(Ease::Out, openness * 2));
    card->SetScale(Lerp(0.7F, 1.0F, Eased(ease, openness)));
  };
  return popup;
}

Node PopupTitle(std::string key) {
  return Label("Title", std::move(key), kCardTitle).Size(kContentWidth, 96);
}

Node PopupText(std::string key) {
  TextStyle style = kCardText;
  style.hug = Hug::Height;
  return Column("Text", kContentWidth, 0,
                {Label("Lines", std::move(key), style).Size(kContentWidth, 0), Gap(20)});
}

Node CloseButton() {
  return Node("Close")
      .Size(kTouchSize, kTouchSize)
      .At(kTopRight, {-12, -12})
      .With<Unstacked>()
      .With<Button>()
      .With<Box>(BoxStyle{.color = kPaperShade, .radius = kTouchSize}, Vec2{}, -20.0F)
      .Children({Icon("close", 50, kInkMuted)});
}

void HidesPopup(Object& button) {
  button.Get<Button>().Clicked +=
      {&base::Require(button.FindInParents<Popup>(), "The popup"), &Popup::Hide};
}
