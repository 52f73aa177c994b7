#include "game/play/level_data.h"

#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "engine/graphics/bitmap.h"
#include "tests/support/test_run.h"

namespace {

using testing::ElementsAre;

std::string Zone(std::string_view path) {
  return fmt::format(R"({{"x": 10, "y": 20, "width": 30, "height": 40, "path": [{0}]}})", path);
}

std::string Zones(int count, std::string_view path = "1, 2, 3, 4, 5, 6") {
  std::vector<std::string> zones(count, Zone(path));
  return fmt::format("[{0}]", fmt::join(zones, ","));
}

struct Content : testing::Test {
  LevelData With(std::string json, bool pictures = true) {
    LevelData data{.jsonLevel = std::move(json), .levelInd = 7};
    if (pictures) {
      data.picture1 = run.Await(engine::Texture::Decode(engine::EncodeJpeg(engine::Bitmap(8, 5))));
      data.picture2 = data.picture1;
    }
    return data;
  }

  support::TestRun run;
};

TEST_F(Content, IsCorrectWithFiveWholeZonesAndBothPictures) {
  const std::string fiveWithOneOdd =
      fmt::format("[{0}, {1}]", Zones(4).substr(1, Zones(4).size() - 2), Zone("1, 2, 3"));
  const std::string noPath = R"([{"x": 1, "y": 1, "width": 1, "height": 1}])";
  const struct {
    std::string json;
    bool correct;
  } cases[] = {
      {Zones(5), true},
      {Zones(9), true},
      // A zone with no vertices is odd, but harmless.
      {fmt::format("[{0}, {1}]", Zones(4).substr(1, Zones(4).size() - 2), Zone("")), true},
      {Zones(4), false},
      {fiveWithOneOdd, false},
      {"not json", false},
      {R"({"array": [1, 2, 3, 4, 5]})", false},
      {"[1, 2, 3, 4, 5]", false},
      {fmt::format("[{0}, {1}, {1}, {1}, {1}]", noPath, Zone("1, 2")), false},
      {Zones(5, "1, 2, 3e12, 4"), false},
      {Zones(5, R"("a", "b")"), false},
      {R"([{"x": 1e12, "path": []}, {}, {}, {}, {}])", false},
  };
  for (const auto& [json, correct] : cases) {
    EXPECT_EQ(With(json).IsCorrect(), correct) << json;
    EXPECT_FALSE(With(json, false).IsCorrect()) << json;
  }
}

TEST_F(Content, IsCompletedWhenAllThreePartsHaveArrived) {
  EXPECT_TRUE(With("[]").IsCompleted());
  EXPECT_FALSE(With("").IsCompleted());
  LevelData half = With(Zones(5));
  half.picture2 = nullptr;
  EXPECT_FALSE(half.IsCompleted());
  EXPECT_FALSE(half.IsCorrect());
}

TEST(Zones, PointsTruncateAndTurnUpsideDown) {
  Shape shape{.path = {10.7F, 20.2F, 799.9F, 0.4F, -0.6F, 500.9F}};
  shape.ExtractPoints();
  EXPECT_THAT(shape.points,
              ElementsAre(PointModel{10, 480}, PointModel{799, 500}, PointModel{0, 0}));
  shape.ExtractPoints();
  EXPECT_EQ(shape.points.size(), 6u);
}

// The marks' outline is worked out where the zones are read: from the picture's middle, and
// without the points that lie within a pixel of the line.
TEST(Zones, TheOutlineIsWorkedOutAsTheZonesAreRead) {
  using engine::Vec2;
  const auto read = LevelData::ReadAside(
      fmt::format("[{0}]", Zone("0, 0, 50, 0.6, 100, 0, 100, 100, 0, 100, 7")));
  ASSERT_NE(read, nullptr);
  const Shape& zone = read->shapes.at(0);
  ASSERT_NE(zone.outline, nullptr);
  EXPECT_THAT(*zone.outline,
              ElementsAre(Vec2{-400, 250}, Vec2{-300, 250}, Vec2{-300, 150}, Vec2{-400, 150}));
  EXPECT_EQ(*zone.outline,
            Shape::OutlineOf({{0, 500}, {50, 500}, {100, 500}, {100, 400}, {0, 400}}));
}

TEST_F(Content, ALevelNumbersItsZonesInFileOrder) {
  const std::string json =
      R"([{"x": 1, "path": [0, 0]}, {"x": 2, "path": []}, {"x": 3, "path": [4, 5]}])";
  const Level level = Level::From(With(json));
  ASSERT_EQ(level.shapes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(level.shapes[i].index, i);
    EXPECT_EQ(level.shapes[i].x, i + 1);
    EXPECT_FALSE(level.shapes[i].hasFinded);
  }
  EXPECT_THAT(level.shapes[2].points, ElementsAre(PointModel{4, 495}));
  EXPECT_EQ(level.picture1, level.picture2);
}

// The zones are read once on arrival and taken at the start; content that is fetched again in
// place of a corrupt text must start with the new zones, not the ones read before.
TEST_F(Content, ALevelStartsWithTheZonesOfItsCurrentText) {
  LevelData data = With(Zones(5));
  ASSERT_TRUE(data.IsCorrect());
  const LevelData arrived = data;
  data.jsonLevel = Zones(6, "7, 8");
  EXPECT_TRUE(data.IsCorrect());
  const Level replaced = Level::From(data);
  ASSERT_EQ(replaced.shapes.size(), 6u);
  EXPECT_THAT(replaced.shapes[5].points, ElementsAre(PointModel{7, 492}));
  EXPECT_EQ(Level::From(arrived).shapes.size(), 5u);

  data.jsonLevel = "[";
  EXPECT_FALSE(data.IsCorrect());
  EXPECT_THROW(Level::From(data), std::runtime_error);

  // Zones read aside, as the loader does on a worker, serve only the text they were read from.
  EXPECT_EQ(LevelData::ReadAside("["), nullptr);
  data.readZones = LevelData::ReadAside(Zones(5));
  data.jsonLevel = Zones(7);
  EXPECT_EQ(Level::From(data).shapes.size(), 7u);
}

}  // namespace
