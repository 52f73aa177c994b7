/*
 * Lays text out in multiples of the font size and draws it at the largest tried size that fits.
 * New text rebuilds the layout and may resize the object; Fit() then wraps and shrinks it for the
 * room at hand, when it is drawn or measured.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <limits>

namespace engine {

void Text::OnCreate() {
  // Caps the width when hugging, and its presence tells SetText() that the object can be reshaped;
  // text set earlier waits for this call.
  _widest = Owner().SizeDelta().x;
  Reshape();
}

void Text::SetText(std::string text) {
  if (_text == text) return;
  _text = std::move(text);
  if (_widest) Reshape();
}

void Text::Reshape() {
  _layout = TextLayout(_text, _style.weight);
  // The fit belongs to the old layout, even if the room stays the same.
  _fittedRoom.reset();
  // Without it, rounding could make the text miss the very room that it asked for.
  constexpr float kSlack = 0.5F;
  Vec2 size = Owner().SizeDelta();
  if (_style.hug == Hug::Width) {
    _layout.Wrap(std::numeric_limits<float>::max());
    size.x = std::min(_widest.value_or(0), _layout.Width() * _style.size + kSlack);
  } else if (_style.hug == Hug::Height) {
    _layout.Wrap(Owner().Size().x / _style.size);
    size.y = _layout.Height() * _style.size + kSlack;
  }
  Owner().SetSizeDelta(size);
}

void Text::Fit(Vec2 room) {
  // Does the work once for each change of room, as it is called on every draw.
  if (std::exchange(_fittedRoom, room) == room) return;
  constexpr float kStep = 0.96F;
  constexpr float kSmallest = 0.25F;
  for (_fittedSize = _style.size;; _fittedSize *= kStep) {
    _layout.Wrap(room.x / _fittedSize);
    const float height = _layout.Lines().size() == 1 ? 1 : _layout.Height();
    const bool fits = _layout.Width() * _fittedSize <= room.x && height * _fittedSize <= room.y;
    // Gives up at about a quarter of the style's size, even if the text still does not fit.
    if (fits || _fittedSize <= _style.size * kSmallest) break;
  }
  if (_style.align == Align::Center) _layout.Balance();
}

float Text::RenderedWidth() {
  Fit(Owner().Size());
  return _layout.Width() * _fittedSize;
}

float Text::Shrinkage() {
  Fit(Owner().Size());
  return _fittedSize / _style.size;
}

void Text::Draw(Painter& painter) {
  const Rect area = painter.Area();
  Fit(area.Size());
  const float size = _fittedSize;
  const float side = _style.align == Align::Left ? 0 : _style.align == Align::Center ? 0.5F : 1;
  // The widest line spans the whole arc: a width of 314 over 90 degrees gives a radius of about
  // 200.
  const float radius = _arc == 0 ? 0 : _layout.Width() * size / (_arc * kRadiansPerDegree);

  float baseline =
      area.Center().y + (_layout.Height() - Font::kLineHeight - Font::kCapHeight) * size / 2;
  for (const auto& line : _layout.Lines()) {
    const float start = area.min.x + (area.Width() - line.width * size) * side;
    const Vec2 middle{start + line.width * size / 2, baseline};
    float x = start;
    for (std::size_t at = line.begin; at < line.end; ++at) {
      const auto& letter = _layout.Letters()[at];
      const float advance = letter.advance * size;
      Transform pen{.origin = {x, baseline}};
      if (radius != 0) {
        // The letter's angle from the middle of its line, by which it is turned about a centre one
        // radius below the baseline.
        const float turn = (middle.x - x - advance / 2) / radius / kRadiansPerDegree;
        pen = Transform::Of(middle - Vec2{0, radius}, {1, 1}, turn) *
              Transform{.origin = {-advance / 2, radius}};
      }
      // Blanks are not drawn, but still move the pen on.
      if (letter.character > ' ') {
        painter.DrawGlyph(letter.character, letter.weight, size,
                          letter.color.value_or(_style.color), pen);
      }
      x += advance;
    }
    baseline -= Font::kLineHeight * size;
  }
}

}  // namespace engine
