#include "game/scenes/popup_frame.h"

#include <algorithm>
#include <iterator>

#include "base/runtime.h"
#include "engine/graphics/painter.h"

using namespace engine;
using namespace theme;

namespace {

// How much of a card fades while popups stand over it.
constexpr float kRecede = 0.35F;

// The shade over the window behind one popup. Where popups stand one over another, with nothing
// between them, the lowest open one shades the window for all of them, below its own card, and the
// others shade nothing: the window is dimmed once, and the cards behind the front one read as
// cards, a little faded. A popup on its way out keeps its own shade as it fades.
class ScreenDim final : public Component {
 public:
  // Whether the popup dims the window when it stands alone.
  explicit ScreenDim(bool alone) : _alone(alone) {}

  Handle<Object> card;

 private:
  using Live = std::vector<Handle<ScreenDim>>;

  void OnEnable() override { base::Slot<Live>().emplace_back(this); }
  void OnDisable() override {
    std::erase_if(base::Slot<Live>(),
                  [this](const auto& dim) { return !dim || dim.Get() == this; });
  }
  void OnLateUpdate() override;

  // Those stacked with this one, from the back.
  std::vector<const ScreenDim*> Stack() const;

  const Object& PopupRoot() const {
    return base::Require(Owner().FindInParents<Layer>(), "A layer").Owner();
  }
  // From 0 to 1, as the popup comes in.
  float Openness() const {
    return base::Require(Owner().Parent(), "The dim").Get<Opacity>().Alpha();
  }
  // The one made by the popup package is open until it begins to hide; another until it goes.
  bool IsOpen() const {
    const auto* popup = PopupRoot().Find<Popup>();
    return !popup || popup->IsOpen();
  }
  float Wanted() const { return _alone ? Openness() : 0; }

  bool _alone;
};

void ScreenDim::OnLateUpdate() {
  // Of what the popup's own fading lets through.
  float shade = _alone ? 1 : 0;
  float covered = 0;
  if (base::Slot<Live>().size() > 1) {
    const std::vector<const ScreenDim*> stack = Stack();
    const auto place = std::ranges::find(stack, this);
    const auto front = std::ranges::find_if(stack, &ScreenDim::IsOpen);
    if (place != stack.end() && front != stack.end() && place > front) {
      shade = 0;
    } else if (place != stack.end() && place == front && Openness() > 0) {
      float most = 0;
      for (auto dim = front; dim != stack.end(); ++dim) most = std::max(most, (*dim)->Wanted());
      shade = std::min(1.0F, most / Openness());
    }
    if (place != stack.end()) {
      for (auto dim = std::next(place); dim != stack.end(); ++dim) {
        covered = std::max(covered, (*dim)->Openness());
      }
    }
  }
  Owner().Get<Opacity>().SetAlpha(shade);
  if (card) card->Get<Opacity>().SetAlpha(1 - kRecede * covered);
}

std::vector<const ScreenDim*> ScreenDim::Stack() const {
  std::vector<const ScreenDim*> stack;
  for (const Layer* layer : Painter::OutermostLayers()) {
    // A switched off layer draws nothing, so it stands between nothing.
    if (!layer->IsLive()) continue;
    const auto& live = base::Slot<Live>();
    const auto dim = std::ranges::find_if(
        live, [&](const auto& dim) { return dim && &dim->PopupRoot() == &layer->Owner(); });
    if (dim != live.end()) {
      stack.push_back(dim->Get());
    } else if (std::ranges::find(stack, this) != stack.end()) {
      break;
    } else {
      stack.clear();
    }
  }
  return stack;
}

}  // namespace

void BuildCard(Object& root, const PopupFrame& frame, const std::vector<Node>& content) {
  constexpr float kBadge = 250;
  const bool hasEmblem = !frame.emblem.empty();
  Node card = Node("Card")
                  .Size(kCardWidth, 0)
                  .At({0, hasEmblem ? -kBadge / 6 : 0})
                  .With<Box>(BoxStyle{.color = kPaperEdge, .radius = kCardRadius}, Vec2{0, -16})
                  .With<Box>(BoxStyle{.color = kPaper, .radius = kCardRadius})
                  .With<Stack>(Axis::Vertical, 24.0F, hasEmblem ? 136.0F : 56.0F, 60.0F)
                  .With<Opacity>();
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

  std::vector<Node> behind;
  if (frame.backdrop) behind.push_back(*frame.backdrop);
  const bool alone = !frame.backdrop;
  Handle<ScreenDim> dim;
  behind.push_back(Panel("Shade", {kDim})
                       .Fill()
                       .With<Opacity>(alone ? 1.0F : 0.0F)
                       .With<ScreenDim>(alone)
                       .As(dim));

  root.SetName(frame.name);
  root.Add<Canvas>(frame.order);
  Build(root, {
                  Node("Dim").With<WindowFill>().With<Opacity>().Children(behind),
                  Node("Container").Fill().With<Opacity>().Children({card.Children(content)}),
              });
  dim->card = *root.FindChild("Card");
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
