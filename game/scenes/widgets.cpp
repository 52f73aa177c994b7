/*
 * Builds the nodes that screens are made of, the larger ones from the smaller: TextButton and
 * IconButton put their content on BlankButton, and labels and icons sit in rows and panels. A node
 * is only a description, so whatever needs the live object, such as a button's face or a switch's
 * track, is set in a Do() step, which runs on the built object. Sizes and colours come mainly from
 * the theme.
 */
#include "game/scenes/widgets.h"

#include "engine/ui/controls.h"
#include "engine/ui/game_events.h"
#include "game/foundation/localizable_text.h"
#include "game/play/ui_helpers.h"

using namespace engine;
using namespace theme;

// Places are fractions of the parent, so the stars spread over a parent of any shape, while their
// sizes stay fixed in canvas units.
Node Sparkles() {
  struct Star {
    Vec2 place;
    float size;
    float alpha;
  };
  static constexpr Star kStars[] = {
      {{0.04F, 0.91F}, 30, 0.20F}, {{0.22F, 0.985F}, 22, 0.25F}, {{0.74F, 0.982F}, 28, 0.22F},
      {{0.95F, 0.88F}, 24, 0.20F}, {{0.12F, 0.72F}, 46, 0.14F},  {{0.86F, 0.68F}, 56, 0.12F},
      {{0.07F, 0.43F}, 26, 0.16F}, {{0.93F, 0.38F}, 32, 0.16F},  {{0.19F, 0.24F}, 36, 0.12F},
      {{0.80F, 0.19F}, 24, 0.16F}, {{0.07F, 0.06F}, 48, 0.12F},  {{0.94F, 0.075F}, 38, 0.14F},
  };
  std::vector<Node> stars;
  for (const auto& [place, size, alpha] : kStars) {
    stars.push_back(Icon("sparkle", size, kLight.WithAlpha(alpha)).At(place, {}, kCenter));
  }
  return Node("Sparkles").Fill().Children(std::move(stars));
}

Node Backdrop() {
  return Panel("Backdrop", {kSkyTop, kSkyBottom}).With<WindowFill>().Children({Sparkles()});
}

Node Panel(std::string name, BoxStyle style) { return Node(std::move(name)).With<Box>(style); }

// The art's name is also the node's name; use Named() where two icons of the same art must be told
// apart.
Node Icon(std::string art, float size, Color tint) {
  return Node(art).Size(size, size).With<Image>(Texture::Svg(art), tint);
}

// Two boxes lie on one node: the golden disc, and a paler one drawn over it and shrunk by 6% of
// the size, which leaves a golden rim. For a size of 340 that is 20.4, and the icon is 204. A
// radius as large as the size makes both round.
Node Medal(std::string name, std::string art, float size) {
  return Panel(std::move(name), {kAccent.top, kAccent.edge, size})
      .Size(size, size)
      .With<Box>(BoxStyle{kPaper, kGoldPale, size}, Vec2{}, -size * 0.06F)
      .Children({Icon(std::move(art), size * 0.6F)});
}

// A full turn at an even speed ends at the angle it began with, so the loop has no visible jump.
Node Spinner(std::string name, float size, Color color) {
  return Icon("spinner", size, color)
      .Named(std::move(name))
      .With<Animator>(
          Animation{.tracks = {{"", Property::Rotation, {{0, 0}, {0.9F, -360, Ease::Linear}}}},
                    .loops = true,
                    .realTime = true})
      .With<MicroAnimationRandomizer>();
}

Node Label(std::string name, std::string key, TextStyle style) {
  return Node(std::move(name)).With<Text>(style).With<LocalizableText>(std::move(key));
}

Node PlainLabel(std::string name, std::string text, TextStyle style) {
  return Node(std::move(name)).With<Text>(style, std::move(text));
}

// The width is given as 0 because the Stack sets the length along its axis from the children.
// Column does the same with its height.
Node Row(std::string name, float height, float gap, std::vector<Node> children) {
  return Node(std::move(name))
      .Size(0, height)
      .With<Stack>(Axis::Horizontal, gap)
      .Children(std::move(children));
}

Node Column(std::string name, float width, float gap, std::vector<Node> children) {
  return Node(std::move(name))
      .Size(width, 0)
      .With<Stack>(Axis::Vertical, gap)
      .Children(std::move(children));
}

// Square, so that it takes the same room in a Row as in a Column.
Node Gap(float length) { return Node("Gap").Size(length, length); }

// The face is filled with the edge colour, and the top panel on it stops 10 units short of the
// bottom, so a strip of the edge shows below and the button looks raised. The content is a child
// of the top, and so moves with the face.
Node BlankButton(std::string name, ButtonLook look, Vec2 size, std::vector<Node> content) {
  return Node(std::move(name))
      .Size(size.x, size.y)
      .With<Button>()
      .With<Opacity>()
      .With<ButtonAlpha>()
      .Children({
          Panel("Face", {.color = look.edge, .radius = kButtonRadius})
              .Fill()
              .Children({
                  Panel("Top", {look.top, look.bottom, kButtonRadius})
                      .Fill({.bottom = kButtonEdge})
                      .With<Box>(
                          BoxStyle{kLight.WithAlpha(0.3F), kLight.WithAlpha(0), kButtonRadius, 3})
                      .Children(std::move(content)),
              }),
      })
      .Do([](Object& button) { button.Get<Button>().face = button.FindChild("Face"); });
}

Node TextButton(std::string name, std::string key, ButtonLook look, std::string icon, float width) {
  constexpr float kIconSize = 60;
  constexpr float kGap = 22;
  constexpr float kTextHeight = 64;
  // The most the label may take. At the default width it is 760 - 72 = 688, and with an icon 688 -
  // 82 = 606.
  float room = width - 2 * kMargin;
  std::vector<Node> content;
  if (!icon.empty()) {
    content.push_back(Icon(std::move(icon), kIconSize, look.ink));
    room -= kIconSize + kGap;
  }
  // The label hugs its text within that room, so the icon and a short text sit side by side as one
  // group instead of being pushed apart.
  content.push_back(
      Label("Label", std::move(key), {.size = 52, .color = look.ink, .hug = Hug::Width})
          .Size(room, kTextHeight));
  return BlankButton(std::move(name), look, {width, kButtonHeight},
                     {Row("Content", kTextHeight, kGap, std::move(content))});
}

Node IconButton(std::string name, std::string icon, ButtonLook look) {
  return BlankButton(std::move(name), look, {kTouchSize, kTouchSize},
                     {Icon(std::move(icon), 68, look.ink)});
}

// The touch area is the full 760 by 132, though the text is only 56 tall. The underline is a child
// of the row but kept out of its stacking, so it takes the row's width, which is that of the
// hugging label, and is as long as the text in any language.
Node LinkButton(std::string name, std::string key) {
  return Node(std::move(name))
      .Size(kContentWidth, kTouchSize)
      .With<Button>()
      .Children({
          Row("Content", 56, 0,
              {Label("Label", std::move(key),
                     {.size = 42, .color = kSecondary.bottom, .hug = Hug::Width})
                   .Size(kContentWidth, 56)})
              .Children({Panel("Underline", {.color = kSecondary.bottom, .radius = 2})
                             .Bottom(-4, 3)
                             .With<Unstacked>()}),
      });
}

Node SwitchRow(std::string name, std::string key, std::string icon) {
  // How far the knob goes from the middle. The track is 156 wide and the knob 72, which leaves 42
  // on each side; 32 keeps a rim of 10, the same as above and below the knob.
  constexpr float kTravel = 32;
  return Node(std::move(name))
      .Size(kContentWidth, kTouchSize)
      .With<Toggle>()
      .Children({
          Panel("Badge", {.color = kPaperShade, .radius = 30})
              .Size(96, 96)
              .At(kLeft, {})
              .Children({Icon(std::move(icon), 56, kSecondary.bottom)}),
          Label("Label", std::move(key), {.size = 50, .color = kInk, .align = Align::Left})
              .Fill({128, 32, 180, 32}),
          Panel("Track", {.radius = 46})
              .Size(156, 92)
              .At(kRight, {})
              .Children({
                  Node("Knob")
                      .Size(72, 72)
                      .With<Box>(BoxStyle{.color = kInk.WithAlpha(0.25F), .radius = 36},
                                 Vec2{0, -4})
                      .With<Box>(BoxStyle{.color = kLight, .radius = 36}),
              }),
      })
      .Do([](Object& row) {
        Toggle& toggle = row.Get<Toggle>();
        Object* track = row.FindChild("Track");
        toggle.face = track;
        // Called with 0 for off, 1 for on and the values between, so colour and knob move
        // together: from grey at x = -32 to green at x = 32. The track is described without a
        // colour because it gets one here.
        toggle.Displayed += {track, [track](float on) {
                               track->Get<Box>().style.color =
                                   Mix(Color::Hex(0xA6A5C8), kGreen, on);
                               const float x = Lerp(-kTravel, kTravel, Eased(Ease::InOut, on));
                               track->FindChild("Knob")->SetPosition({x, 0});
                             }};
      });
}

Template SendsOnClick(std::string gameEvent) {
  // The template keeps its own copy of the name and gives each button another, so it can be
  // applied to several buttons.
  return [gameEvent = std::move(gameEvent)](Object& button) {
    button.Get<Button>().Clicked += [gameEvent] { GameEvents::Send(gameEvent); };
  };
}

Animation PopIn(float delay) {
  // The scale is held by the first key until the delay is over: with a delay of 0.2 it is 0 at 0.2
  // seconds and reaches 1 at 0.55, after a slight overshoot.
  return {.tracks = {{"", Property::Scale, {{delay, 0}, {delay + 0.35F, 1, Ease::OutBack}}}},
          .realTime = true};
}
