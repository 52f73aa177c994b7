/*
 * Checks the writer of level content by running it on a temporary folder and reading the files
 * back. Write calls it with the fixture's options, which a test may change first, and collects the
 * progress reports. The tests cover the files and their catalogue, the form of the zones and how
 * the game's own parser reads them, and what remains on disk after a failure.
 */
#include "tools/levels/content.h"

#include <gmock/gmock.h>

#include "base/files.h"
#include "base/json.h"
#include "game/foundation/json_helper.h"
#include "game/play/level_data.h"
#include "tests/support/test_run.h"

namespace levels {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

class Content : public testing::Test {
 protected:
  void Write() {
    WriteContent(options, [&](int finished) { progress.push_back(finished); });
  }
  static std::string Read(const base::Path& path) { return base::ReadText(path).value(); }

  // The order of these members matters: the options are built from the folder, and `hosted` from
  // the options.
  support::TempDir folder;
  ContentOptions options{.content = folder / "content", .builtin = folder / "builtin", .count = 4};
  base::Path hosted = options.content / "trux/5-9b";
  std::vector<int> progress;
};

TEST_F(Content, HoldsWhatTheGameAsksFor) {
  // Put there before the run, to show that the writer keeps a file it did not make and lists it in
  // the catalogue.
  base::WriteFile(options.builtin / "tables/by_hand.json", "{}");
  Write();

  EXPECT_THAT(progress, ElementsAre(1, 2, 3, 4));
  // Parsed and written again, so that only the content counts and not the spacing.
  EXPECT_EQ(base::ToJson(base::ParseJson(Read(hosted / "images.json"))), R"({"count":4})");
  EXPECT_EQ(Read(options.content / "wuj/version.json"), Read(options.builtin / "version.json"));
  // Four levels are written, but the catalogue lists only levels 1 to 3 as built in.
  EXPECT_EQ(Read(options.builtin / "__catalog__.txt"),
            "img5_1_0.jpg\nimg5_1_1.jpg\nimg5_2_0.jpg\nimg5_2_1.jpg\nimg5_3_0.jpg\nimg5_3_1.jpg\n"
            "json5_1_data.json\njson5_2_data.json\njson5_3_data.json\n"
            "tables/by_hand.json\nversion.json\n");

  // Drawn a second time, alone, a level has the same bytes.
  Glyphs glyphs(kDefaultFont);
  // Level 3 is drawn here without levels 1 and 2 before it, so the comparisons fail if a level
  // depends on those drawn earlier.
  const Level level = MakeLevel(3, glyphs);
  // EXPECT_TRUE on a comparison keeps a failure from printing the bytes of both pictures.
  EXPECT_TRUE(Read(hosted / "3_0.jpg") == level.pictures[0]);
  EXPECT_TRUE(Read(hosted / "3_1.jpg") == level.pictures[1]);
  EXPECT_TRUE(Read(hosted / "3_preview.jpg") == level.preview);
  EXPECT_TRUE(Read(options.builtin / "img5_3_1.jpg") == level.pictures[1]);
  EXPECT_EQ(Read(hosted / "3_data.json"), ZoneFile(level.zones));
}

TEST_F(Content, AZoneIsItsBoundingBoxAndAFlatPath) {
  // The corners span 10 to 90 across and 20 to 80 down, hence a width of 80 and a height of 60;
  // the path keeps their order.
  EXPECT_EQ(ZoneFile({{{10, 20}, {90, 25}, {40, 80}}}),
            R"([{"x":10,"y":20,"width":80,"height":60,"path":[10,20,90,25,40,80]}])"
            "\n");
}

TEST_F(Content, TheGameReadsEachZoneAsItWasDrawn) {
  Glyphs glyphs(kDefaultFont);
  const std::vector<Polygon> zones = MakeLevel(kLevelCount, glyphs).zones;
  std::vector<Shape> shapes = JsonHelper::getJsonArray<Shape>(ZoneFile(zones));
  // Has to stop the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(shapes.size(), zones.size());
  for (size_t i = 0; i < zones.size(); ++i) {
    const Box box = Bounds(zones[i]);
    Shape& shape = shapes[i];
    EXPECT_EQ(shape.x, box.left);
    EXPECT_EQ(shape.y, box.top);
    EXPECT_EQ(shape.width, box.Width());
    EXPECT_EQ(shape.height, box.Height());
    // Fills `points` from the path, so it must come before they are compared.
    shape.ExtractPoints();
    ASSERT_EQ(shape.points.size(), zones[i].size());
    for (size_t j = 0; j < zones[i].size(); ++j) {
      const auto [x, y] = zones[i][j];
      // The game's y runs the opposite way: a corner at y = 20 is expected at kHeight - 20.
      EXPECT_EQ(shape.points[j], (PointModel{static_cast<int>(x), kHeight - static_cast<int>(y)}));
    }
  }
}

TEST_F(Content, AMissingFontIsNamedAndNothingIsWritten) {
  options.font = folder / "absent.ttf";
  EXPECT_THAT([&] { Write(); }, ThrowsMessage<std::runtime_error>(HasSubstr("absent.ttf")));
  // Not even the folder may exist, so the font has to be loaded before the first write.
  EXPECT_FALSE(std::filesystem::exists(options.content));
}

TEST_F(Content, AFailedWriteLeavesNoHalfLevel) {
  // Left by an earlier run.
  base::WriteFile(hosted / "images.json", R"({"count": 4})");
  base::WriteFile(hosted / "2_0.jpg", "old");
  // A folder that is not empty takes the place of the zone file, so writing level 2 fails at that
  // file.
  std::filesystem::create_directories(hosted / "2_data.json/in_the_way");
  EXPECT_THAT([&] { Write(); }, ThrowsMessage<std::runtime_error>(HasSubstr("2_data.json")));
  // Nothing of level 2 may remain, including the old picture from before the run.
  EXPECT_THAT(base::ListFiles(hosted, "2_"), IsEmpty());
  // The earlier count has to go as well, or it would still promise four levels after a run that
  // failed at the second.
  EXPECT_FALSE(base::FileExists(hosted / "images.json"));
}

}  // namespace
}  // namespace levels
