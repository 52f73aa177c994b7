/*
 * Checks line breaking, shrinking to fit and stacks that size themselves to their content. Wrapped
 * tests the layout alone and turns its lines back into strings. The other tests place real nodes
 * on a screen of 1080 by 1920, and those that change content run a frame before they measure,
 * since stacks are laid out again then.
 */
#include "engine/ui/text.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "engine/ui/stack.h"
#include "tests/engine/ui/ui_test_base.h"

namespace {

using namespace engine;
using testing::ElementsAre;

using Texts = UiTest;

// Lines are half-open ranges of the laid-out letters, from which valid markup is already gone.
// Trimming drops the space at which a line was broken. The width is in ems, so the results do not
// depend on a font size.
std::vector<std::string> Wrapped(std::string_view text, float ems) {
  TextLayout layout(text, FontWeight::Regular);
  layout.Wrap(ems);
  std::vector<std::string> lines;
  for (const auto& line : layout.Lines()) {
    std::string letters;
    for (std::size_t at = line.begin; at < line.end; ++at) {
      base::AppendCodePoint(letters, layout.Letters()[at].character);
    }
    lines.emplace_back(base::Trim(letters));
  }
  return lines;
}

TEST_F(Texts, BreakAtSpacesAndBetweenChineseCharactersButNotBeforeAFullStop) {
  EXPECT_THAT(Wrapped("one two extraordinary", 5), ElementsAre("one two", "extraordinary"));
  EXPECT_THAT(Wrapped("a\n\nb", 99), ElementsAre("a", "", "b"));
  // Four characters would fit in 4.5 ems, but the full stop would then open the second line, so
  // the character before it moves down as well.
  EXPECT_THAT(Wrapped("找出不同。好", 4.5F), ElementsAre("找出不", "同。好"));
  // A tag with a bad colour and a lone "<" stay as ordinary text.
  EXPECT_THAT(Wrapped("<b>a</b><color=#ff0000>b</color><color=#zz> 1<2", 99),
              ElementsAre("ab<color=#zz> 1<2"));
  // An empty text still has one line.
  EXPECT_THAT(Wrapped("", 1), ElementsAre(""));
}

TEST_F(Texts, ShrinkUntilAllTheirInkIsInsideTheirRectangle) {
  auto& text = Place<Text>(Node("Text").Size(300, 120));
  text.SetText("Fits");
  EXPECT_EQ(text.Shrinkage(), 1);

  for (const char* value : {"Достопримечательности", "Many words that need more than two lines",
                            "保留的关卡和奖牌将永久覆盖另一份。"}) {
    text.SetText(value);
    const Bitmap picture = app.Screenshot();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // A pixel counts as ink when its lowest byte is at least 128, which leaves out faint
        // edges.
        if ((picture.Row(y)[x] & 0xFF) < 128) continue;
        // The rectangle reaches 150 by 60 from the centre at (540, 960); one more pixel is allowed
        // for rounding.
        ++(std::abs(x - 540) <= 151 && std::abs(y - 960) <= 61 ? inside : outside);
      }
    }
    // Without a minimum of ink, a text that was not drawn at all would pass the check below.
    EXPECT_GT(inside, 300) << value;
    EXPECT_EQ(outside, 0) << value;
  }
}

TEST_F(Texts, AStackGrowsWithItsTextAndClosesUpOverInactiveChildren) {
  Handle<Text> text;
  Handle<Object> spare;
  const Object& stack = Node("Stack")
                            .With<Stack>(Axis::Vertical, 10.0F)
                            .Children({
                                Node("Text")
                                    .Size(900, 0)
                                    .With<Text>(TextStyle{.size = 100, .hug = Hug::Height})
                                    .As(text),
                                Node("Spare").Size(50, 50).As(spare),
                            })
                            .BuildUnder(screen);
  text->SetText("a\nb");
  app.Frame();
  // Two lines of 130 each, the gap of 10 and the spare's 50 make 320.
  EXPECT_NEAR(stack.Size().y, 260 + 10 + 50, 1);
  EXPECT_NEAR(spare->WorldRect().min.y, stack.WorldRect().min.y, 0.01);
  spare->SetActive(false);
  app.Frame();
  // The inactive child takes its gap with it, so only the 260 of the text remain.
  EXPECT_NEAR(stack.Size().y, 260, 1);
}

TEST_F(Texts, AStackPutInACornerKeepsThatCornerWhileItGrows) {
  Handle<Object> last;
  const Object& row = Node("Row")
                          .Size(0, 50)
                          .With<Stack>(Axis::Horizontal, 10.0F)
                          .Children({Node("A").Size(100, 50), Node("B").Size(100, 50),
                                     Node("C").Size(100, 50).Inactive().As(last)})
                          .At(kTopRight, {-20, -30})
                          .BuildUnder(screen);
  app.Frame();
  EXPECT_NEAR(row.WorldRect().max.x, 1080 - 20, 0.01);
  // The inactive child does not count: 100 + 10 + 100 = 210.
  EXPECT_NEAR(row.WorldRect().min.x, 1080 - 20 - 210, 0.01);
  EXPECT_NEAR(row.WorldRect().max.y, 1920 - 30, 0.01);
  last->SetActive(true);
  app.Frame();
  EXPECT_NEAR(row.WorldRect().max.x, 1080 - 20, 0.01);
  // The third child adds 110, and all of it goes to the left, as the right edge is held by the
  // corner.
  EXPECT_NEAR(row.WorldRect().min.x, 1080 - 20 - 320, 0.01);
}

}  // namespace
