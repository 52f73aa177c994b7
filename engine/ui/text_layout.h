// Sets a text in lines. It understands <b>bold</b> and <color=#rrggbb>colour</color>, and breaks
// at spaces and between Chinese characters. Lengths are in ems. Main thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/graphics/color.h"
#include "engine/graphics/font.h"

namespace engine {

class TextLayout {
 public:
  struct Letter {
    char32_t character;
    FontWeight weight;
    std::optional<Color> color;
    float advance;
  };

  struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0;
  };

  TextLayout() = default;
  TextLayout(std::string_view text, FontWeight weight);

  // As few lines as `width` allows. A word is never cut, so a line may come out wider.
  void Wrap(float width);
  // Makes the lines about equally long, keeping their number.
  void Balance();

  const std::vector<Letter>& Letters() const { return _letters; }
  const std::vector<Line>& Lines() const { return _lines; }
  float Width() const;
  float Height() const { return static_cast<float>(_lines.size()) * Font::kLineHeight; }

 private:
  bool MayBreakBefore(std::size_t at) const;

  std::vector<Letter> _letters;
  std::vector<Line> _lines;
};

}  // namespace engine
