/*
 * Drives a ListScroller through reloads, drags, taps and the wheel. The fixture is also the
 * scroller's source: it supplies the row count, the row height and named views, and counts the
 * views it had to make. Clicks append row names to a string, so a stray click shows up in later
 * comparisons.
 */
#include "engine/ui/list_scroller.h"

#include "engine/ui/button.h"
#include "tests/engine/ui/ui_test_base.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;

// A list 1000 high, of rows 100 high.
class List : public UiTest, public ListSource {
 protected:
  List() {
    // The source must be set before the reload, which asks it for rows. The members already have
    // their values at this point.
    scroller.SetSource(*this);
    scroller.ReloadData();
  }

  int GetNumberOfCells(ListScroller&) override { return rows; }
  float GetCellViewSize(ListScroller&, int) override { return 100; }
  Object& GetCellView(ListScroller& list, int row, int) override {
    Object& view = list.GetCellView([this](Object& made) {
      ++views;
      // The handler is attached once, when a view is made, and reads the name at the click. A
      // reused view thus reports its present row.
      made.Add<Button>().Clicked += [this, &made] { clicked += made.Name(); };
    });
    view.SetName(std::to_string(row));
    return view;
  }

  int rows = 2500;
  int views = 0;
  std::string clicked;
  ListScroller& scroller = Place<ListScroller>(Node("List").Size(800, 1000));
};

TEST_F(List, ReusesAScreenfulOfViewsAndPutsEachRowInItsPlace) {
  for (float position = 0; position < 250'000; position += 3330) {
    scroller.SetScrollPosition(position);
  }
  scroller.ReloadData(1);
  // A window 1000 high touches at most 11 rows: at 3330 it shows rows 33 to 43, the outer two in
  // part.
  EXPECT_LE(views, 11);
  EXPECT_FLOAT_EQ(app.Visible("2499")->WorldRect().min.y, kMiddle.y - 500);

  rows = 2;
  scroller.ReloadData(1);
  // Two rows do not fill the window, so even a reload at the end starts them at the top.
  EXPECT_FLOAT_EQ(app.Visible("0")->WorldRect().max.y, kMiddle.y + 500);
  EXPECT_EQ(scroller.Owner().FindAllInChildren<Button>().size(), 2U);
}

TEST_F(List, AFlingCoastsToRestAndClicksNothing) {
  app.Drag(kMiddle, kMiddle + Vec2{0, 400});
  const float released = scroller.ScrollPosition();
  app.Advance(100ms);
  // A tap on a moving list only stops it and does not reach the button.
  app.TapAt(kMiddle);
  const float caught = scroller.ScrollPosition();
  app.Advance(1s);
  EXPECT_GT(caught, released + 100);
  EXPECT_EQ(scroller.ScrollPosition(), caught);

  app.Drag(kMiddle, kMiddle + Vec2{0, 400});
  app.Advance(4s);
  const float rest = scroller.ScrollPosition();
  app.Advance(1s);
  EXPECT_EQ(scroller.ScrollPosition(), rest);
  EXPECT_EQ(clicked, "");

  app.TapAt(kMiddle);
  // The middle lies 500 below the top edge: at rest on 1230 it would hit row 1730 / 100 = 17.
  EXPECT_EQ(clicked, std::to_string(static_cast<int>((rest + 500) / 100)));
}

TEST_F(List, SpringsBackFromBeyondItsEndAndFollowsTheWheel) {
  app.Drag(kMiddle, kMiddle - Vec2{0, 400});
  EXPECT_LT(scroller.ScrollPosition(), 0);
  app.Advance(2s);
  EXPECT_EQ(scroller.ScrollPosition(), 0);

  app.Wheel(kMiddle, -1);
  app.Wheel(kMiddle, -1);
  app.Advance(1s);
  // Each notch is worth 260, and the second adds to the first in full.
  EXPECT_EQ(scroller.ScrollPosition(), 520);
  app.Wheel(kMiddle, 9);
  app.Advance(1s);
  EXPECT_EQ(scroller.ScrollPosition(), 0);
}

}  // namespace
