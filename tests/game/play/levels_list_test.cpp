// The level list: open and locked cells, medals, tabs and the medals file.
#include <gmock/gmock.h>

#include "base/files.h"
#include "base/json.h"
#include "engine/storage/settings.h"
#include "engine/ui/list_scroller.h"
#include "game/foundation/event_controller.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "game/play/levels_list_controller.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;
using testing::ElementsAreArray;

// Checks what the level list shows, which levels it lets the player open, and what it stores in
// the medals file. Most tests prepare progress, through TestApp or by saving states and
// restarting, then compare the controller's Cells with the visible list. Cells holds what the
// current tab shows, so a position in it equals the level index only on the unfiltered tab.
// LevelNumber counts from one and the saved states from zero.
LevelsListController& List() { return *LevelsListController::Instance(); }

std::vector<int> Numbers() {
  std::vector<int> numbers;
  for (const auto& cell : List().Cells) numbers.push_back(cell.LevelNumber);
  return numbers;
}

// Restarts the game with these states saved, and waits for the list.
void Saved(TestApp& app, int visual, const base::List& states) {
  // The states have to be saved before the restart, because the game reads them while starting.
  engine::Settings::SetString(Keys::kLevelsState, base::ToJson(states));
  engine::Settings::SetInt(Keys::kCurrentLevel, visual);
  engine::Settings::Save();
  app.Restart();
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(app.WaitForMenu());
  // The content host counts the levels.
  ASSERT_TRUE(app.RunUntil([] { return List().Cells.size() == 120; }));
}

// The index starts at zero. The c flag means won, m1 stands for the lives medal and m2 for the one
// without hints, as the expected medals below show.
base::Map State(int ind, int c, int m1, int m2) {
  return {{"ind", ind}, {"c", c}, {"m1", m1}, {"m2", m2}};
}

// Gives one sign each for won, lives and hints, in that order: \"++-\" is a won level with lives
// kept but a hint used.
std::string Medals(TestApp& app, int number) {
  std::string shown;
  for (const auto* medal : {"Won/trophy", "AllLives/heart", "NoHints/bulb"}) {
    shown += app.Shows(fmt::format("LevelList/Level{0}/{1}", number, medal)) ? '+' : '-';
  }
  return shown;
}

TEST(LevelsList, OpensTwentyLevelsPastTheVisualLevel) {
  TestApp app{{.level = 1}};
  ASSERT_TRUE(app.WaitForMenu());
  // With the visual level at 1, index 1 + 19 = 20 is the last open one, which the player sees as
  // level 21.
  EXPECT_TRUE(List().Cells[20].Available);
  EXPECT_FALSE(List().Cells[21].Available);

  // Tapping a locked level must do nothing, so there is no shutter and the current level stays at
  // 1.
  app.Player().PickLevel(22);
  app.Advance(2s);
  EXPECT_FALSE(app.Shows("Shutter"));
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 1);

  app.Player().PickLevel(21).WaitForLevel();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 20);
  EXPECT_TRUE(app.log.Has("Clicked at level 21"));
}

TEST(LevelsList, ShowsTheMedalsOfWonLevelsAndFiltersByThem) {
  TestApp app{{.level = 1}};
  // Index 2 has both medal flags but no win, and index 3 has no state at all; neither shows a
  // medal. Index 4 is won without the lives medal, so only level 1 is perfect and the other 119 go
  // to the second tab.
  Saved(app, 3, {State(0, 1, 1, 1), State(1, 1, 1, 0), State(2, 0, 1, 1), State(4, 1, 0, 1)});
  EXPECT_EQ(Medals(app, 1), "+++");
  EXPECT_EQ(Medals(app, 2), "++-");
  EXPECT_EQ(Medals(app, 3), "---");
  EXPECT_EQ(Medals(app, 4), "---");
  EXPECT_EQ(Medals(app, 5), "+-+");
  EXPECT_NE(app.TextOf("AllTab/Count").find("120"), std::string::npos);
  EXPECT_NE(app.TextOf("PerfectTab/Count").find('1'), std::string::npos);
  EXPECT_NE(app.TextOf("ToPerfectTab/Count").find("119"), std::string::npos);

  app.Tap("PerfectTab");
  EXPECT_THAT(Numbers(), ElementsAreArray({1}));
  app.Tap("ToPerfectTab");
  EXPECT_EQ(Numbers().size(), 119u);
  EXPECT_EQ(Numbers().front(), 2);
  // Changing the tab puts the list back at the top.
  EXPECT_EQ(List().Scroller->ScrollPosition(), 0);
}

TEST(LevelsList, TheMedalsFileHoldsTheOpenLevelsInOrder) {
  TestApp app{{.level = 1}};
  Saved(app, 4, {State(0, 1, 1, 1), State(1, 1, 1, 0), State(2, 0, 1, 1), State(3, 1, 0, 1)});
  // Whichever tab was shown last.
  app.Tap("ToPerfectTab");
  // Leaving the game writes the file, so it can be read once Quit has returned.
  app.Quit();

  const auto file = base::ReadBytes(app.dataDir / "levelslist.data");
  ASSERT_TRUE(file);
  std::vector<std::uint8_t> expected{0xBA, 0xCA, 0x01, 0x00, 7, 3, 0, 5};
  // Four leading bytes, then one byte for each open level. With the visual level at 4 the open
  // indexes run from 0 to 23, so there are 24; resize fills those without a state with zeros.
  expected.resize(4 + 24);
  EXPECT_THAT(*file, ElementsAreArray(expected));

  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  // Emptied first, so that what is checked next can only have come from the file: 24 open levels,
  // not the 120 of the host.
  List().Cells.clear();
  List().LoadCells();
  ASSERT_EQ(List().Cells.size(), 24u);
  EXPECT_TRUE(List().Cells[0].IsPerfect());
  EXPECT_TRUE(List().Cells[3].MedalNoHints && !List().Cells[3].MedalAllLifes);
}

TEST(LevelsList, IgnoresAMedalsFileOfAnotherKind) {
  TestApp app{{.level = 1}};
  ASSERT_TRUE(app.WaitForMenu());
  // The first file is too short, and each of the others differs from the expected start in one
  // byte. The lengths are given because a string built from a plain literal would end at the zero
  // byte.
  for (const std::string& file :
       {std::string("\xBA\xCA\x01", 3), std::string("\xBA\xCB\x01\x00\x07", 5),
        std::string("\xBA\xCA\x02\x00\x07", 5)}) {
    base::WriteFile(app.dataDir / "levelslist.data", file);
    List().Cells.clear();
    List().LoadCells();
    EXPECT_TRUE(List().Cells.empty());
  }
}

TEST(LevelsList, AFilteredTabTakesInANewlyPerfectLevel) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("PerfectTab");
  EXPECT_THAT(Numbers(), ElementsAreArray({1, 2}));
  // A replay with a miss takes the perfect mark away from level 2, so a later, worse result
  // replaces the earlier one. The filtered tab has to drop the level when the list is opened
  // again.
  app.Player().PickLevel(2).WaitForLevel().Miss().Win();
  app.Player().OpenList();
  EXPECT_THAT(Numbers(), ElementsAreArray({1}));
  // Starts the first unfinished level, number 3, and wins it without a miss, so it joins the tab.
  app.Player().StartLevel().Win().Next();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 3);
  app.Player().OpenList();
  EXPECT_THAT(Numbers(), ElementsAreArray({1, 3}));
}

TEST(LevelsList, MakesRowsOfFourAndKeepsTheScrollOfALongList) {
  TestApp app{{.level = 1}};
  ASSERT_TRUE(app.WaitForMenu());
  EventController::Invoke(EventMessage::OnLevelCountUpdated, 101);
  // 101 levels in rows of four need 25 full rows and one more for the last level.
  EXPECT_EQ(List().GetNumberOfCells(*List().Scroller), 26);
  List().Scroller->SetScrollPosition(600);
  List().Refresh();
  EXPECT_EQ(List().Scroller->ScrollPosition(), 600);

  // 30 levels make only eight rows; for such a short list Refresh returns the scroll to the top.
  EventController::Invoke(EventMessage::OnLevelCountUpdated, 30);
  List().Scroller->SetScrollPosition(100);
  List().Refresh();
  EXPECT_EQ(List().Scroller->ScrollPosition(), 0);
}

TEST(LevelsList, ANewVisualLevelOpensItsOwnCellOnAFilteredTab) {
  TestApp app{{.level = 25, .remoteConfig = {{"fb_bt_active", "false"}}}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("ToPerfectTab");
  // Levels 1 to 25 are perfect, so this tab begins at 26 and position 26 holds level 52.
  ASSERT_EQ(List().Cells[26].LevelNumber, 52);
  LevelLoader::Instance().SetVisualLevel(26);
  // Visual level 26 opens index 26 + 19 = 45, which is level 46. Level 52 must stay locked: taking
  // the position on the tab for a level index would open the wrong cell.
  EXPECT_FALSE(List().Cells[26].Available);
  EXPECT_TRUE(List().Cells[0].Available);
}

}  // namespace
