// Text in its object's rectangle, centred from top to bottom. It wraps, and shrinks until it fits.
// text_layout.h has the tags that it understands. Main thread.
#pragma once

#include <optional>
#include <string>

#include "engine/graphics/drawable.h"
#include "engine/ui/text_layout.h"

namespace engine {

enum class Align { Left, Center, Right };

// The side of its object that a text sets to what it needs, for a place in a Stack. A width is cut
// down from the one that the object had at first.
enum class Hug { None, Width, Height };

struct TextStyle {
  float size = 48;
  Color color;
  FontWeight weight = FontWeight::Bold;
  Align align = Align::Center;
  Hug hug = Hug::None;
};

class Text final : public Drawable {
 public:
  explicit Text(TextStyle style = {}, std::string text = {})
      : _style(style), _text(std::move(text)) {}

  const std::string& Value() const { return _text; }
  void SetText(std::string text);
  void SetColor(Color color) { _style.color = color; }

  // The width of the visible characters.
  float RenderedWidth();
  // The share of the style's size that is left after shrinking.
  float Shrinkage();

  void Draw(Painter& painter) override;

 private:
  friend class CurvedText;

  void OnCreate() override;
  void Reshape();
  void Fit(Vec2 room);

  TextStyle _style;
  std::string _text;
  TextLayout _layout;
  float _arc = 0;
  // Known once the text is created.
  std::optional<float> _widest;
  std::optional<Vec2> _fittedRoom;
  float _fittedSize = 0;
};

// Bends the text of its object, upwards in the middle.
class CurvedText final : public Component {
 public:
  explicit CurvedText(float degrees = 0) : _initialArc(degrees) {}

  // The angle that the longest line spans.
  float ArcDegrees() const { return Owner().Get<Text>()._arc; }
  void SetArcDegrees(float degrees) { Owner().Get<Text>()._arc = degrees; }

 private:
  void OnAttach() override { SetArcDegrees(_initialArc); }

  float _initialArc;
};

}  // namespace engine
