/*
 * Turns tagged text into a flat list of letters with their advances, then cuts that list into
 * lines. The constructor consumes the tags and fills `_letters`; Wrap() rebuilds `_lines` as index
 * ranges into it, so it can run again for another width. Balance() needs the lines of an earlier
 * Wrap() and calls it repeatedly to search for a narrower width.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/text.h"

namespace engine {
namespace {

bool IsChinese(char32_t character) { return character >= 0x2E80 && character <= 0xFFEF; }

bool IsOneOf(char32_t character, std::u32string_view set) {
  return set.find(character) != std::u32string_view::npos;
}

bool Take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Works on a copy and moves `text` on only after a full match, so a malformed tag stays and is set
// as ordinary letters.
std::optional<Color> TakeColorTag(std::string_view& text) {
  constexpr std::size_t kDigits = 6;
  std::string_view rest = text;
  if (!Take(rest, "<color=#") || rest.find('>') != kDigits) return std::nullopt;
  std::uint32_t rgb = 0;
  const char* last = rest.data() + kDigits;
  if (std::from_chars(rest.data(), last, rgb, 16).ptr != last) return std::nullopt;
  text = rest.substr(kDigits + 1);
  return Color::Hex(rgb);
}

}  // namespace

TextLayout::TextLayout(std::string_view text, FontWeight weight) {
  FontWeight current = weight;
  std::optional<Color> color;
  while (!text.empty()) {
    if (Take(text, "<b>")) {
      current = FontWeight::Bold;
    } else if (Take(text, "</b>")) {
      current = weight;
    } else if (Take(text, "</color>")) {
      color.reset();
    } else if (const auto tagged = TakeColorTag(text)) {
      color = tagged;
    } else {
      const char32_t character = base::TakeCodePoint(text);
      if (!_letters.empty()) {
        // Kerning belongs to the gap between two letters, so it goes onto the previous one, before
        // the new letter becomes back().
        _letters.back().advance += Font::Kerning(_letters.back().character, character, current);
      }
      const float advance = character == '\n' ? 0 : Font::Advance(character, current);
      _letters.push_back({character, current, color, advance});
    }
  }
}

// `at` must be at least 1. Spaces and closing marks stay with the word before them, and opening
// marks with the word after.
bool TextLayout::MayBreakBefore(std::size_t at) const {
  const char32_t before = _letters[at - 1].character;
  const char32_t after = _letters[at].character;
  if (IsOneOf(after, U" \n，。、！？：；）」》…") || IsOneOf(before, U"（「《")) return false;
  return before == ' ' || IsChinese(before) || IsChinese(after);
}

void TextLayout::Wrap(float width) {
  _lines.clear();
  Line line;
  // The width of the line with its trailing spaces.
  float pen = 0;
  for (std::size_t word = 0, end = 0; word < _letters.size(); word = end) {
    // `full` counts trailing spaces and `inked` does not, so a space at the end of a line never
    // pushes a word down. With letters of 0.5 and a space of 0.25, "ab cd" measures 1.25 + 1 =
    // 2.25.
    float full = 0;
    float inked = 0;
    do {
      full += _letters[end].advance;
      if (!IsOneOf(_letters[end].character, U" \n")) inked = full;
      ++end;
    } while (end < _letters.size() && _letters[end - 1].character != '\n' && !MayBreakBefore(end));

    const bool forced = word > 0 && _letters[word - 1].character == '\n';
    // The test against `line.begin` lets an overlong word stay on a line of its own instead of
    // leaving an empty line before it.
    if (forced || (word > line.begin && pen + inked > width)) {
      _lines.push_back(std::exchange(line, {word, word}));
      pen = 0;
    }
    line.end = end;
    line.width = pen + inked;
    pen += full;
  }
  // Runs for an empty text too, which therefore has one line of zero width.
  _lines.push_back(line);
}

void TextLayout::Balance() {
  const std::size_t count = _lines.size();
  if (count < 2) return;
  constexpr float kPrecision = 0.25F;
  float enough = Width() + kPrecision / 2;
  // Halves the range between a width that gives too many lines and one that does not. From a width
  // of 10, the first trial is 10.125 / 2 = 5.0625.
  for (float tooNarrow = 0; enough - tooNarrow > kPrecision;) {
    const float middle = (enough + tooNarrow) / 2;
    Wrap(middle);
    (_lines.size() > count ? tooNarrow : enough) = middle;
  }
  // The last trial may have been too narrow, so the lines are set once more.
  Wrap(enough);
}

float TextLayout::Width() const {
  float width = 0;
  for (const Line& line : _lines) width = std::max(width, line.width);
  return width;
}

}  // namespace engine
