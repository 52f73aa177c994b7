// Zooming and panning the two pictures together, and taps that stay exact while zoomed.
#include <gtest/gtest.h>

#include "game/play/level_data.h"
#include "game/play/level_loader.h"
#include "game/play/session/difference_checker.h"
#include "tests/support/game/test_app.h"

namespace {

using engine::Vec2;
using support::TestApp;

constexpr Vec2 kPicture{800, 500};

// Where a pixel of the picture is on screen, while the view shows `scale` times the picture around
// its middle.
Vec2 OnScreen(TestApp& app, Vec2 pixel, float scale, const char* picture = "Picture1") {
  const engine::Rect rect = base::Require(app.Visible(picture), picture).WorldRect();
  const Vec2 middle = kPicture / 2;
  const Vec2 seen = (pixel - middle) * scale + middle;
  return rect.min + Vec2{seen.x / kPicture.x * (rect.max.x - rect.min.x),
                         seen.y / kPicture.y * (rect.max.y - rect.min.y)};
}

Vec2 Centre(const Shape& zone) {
  Vec2 sum;
  for (const PointModel& point : zone.points) {
    sum = sum + Vec2{static_cast<float>(point.x), static_cast<float>(point.y)};
  }
  return sum / static_cast<float>(zone.points.size());
}

// Each turn of the wheel is a small pinch.
void Zoom(TestApp& app, float turns) {
  const Vec2 middle = base::Require(app.Visible("Picture1"), "Picture").WorldRect().Center();
  for (int turn = 0; turn < 12; ++turn) {
    app.Wheel(middle, turns / 12);
    app.Advance(100ms);
  }
}

std::string Indicator(TestApp& app) {
  return app.Shows("Picture1/Zoom") ? app.TextOf("Picture1/Zoom") : "";
}

TEST(PictureView, TheWheelZoomsBothPicturesToTwiceAndBack) {
  TestApp app{{.level = 6}};
  app.Player().StartLevel();
  Zoom(app, 24);
  EXPECT_EQ(Indicator(app), "200%");
  EXPECT_EQ(app.TextOf("Picture2/Zoom"), "200%");
  Zoom(app, -48);
  EXPECT_EQ(Indicator(app), "");
}

// Zone 0 of this level stays in view at twice the size, and moves well away from where it was.
TEST(PictureView, ATapWhileZoomedFindsWhatIsUnderTheFinger) {
  TestApp app{{.level = 5}};
  app.Player().StartLevel();
  Zoom(app, 24);
  ASSERT_EQ(Indicator(app), "200%");
  const Shape& zone = LevelLoader::Instance().GetLevelData()->shapes.at(0);
  const Vec2 centre = Centre(zone);
  ASSERT_TRUE(DifferenceChecker::IsPointInsidePolygon(centre.x, centre.y, zone.points));

  // Where the zone would be unzoomed is another part of the picture now: a miss.
  app.TapAt(OnScreen(app, centre, 1, "Picture2"));
  app.Frame();
  EXPECT_FALSE(zone.hasFinded);
  app.TapAt(OnScreen(app, centre, 2, "Picture2"));
  app.Frame();
  EXPECT_TRUE(zone.hasFinded);
}

TEST(PictureView, AHintBringsBackTheWholePicture) {
  TestApp app{{.level = 6}};
  app.Player().StartLevel();
  Zoom(app, 24);
  ASSERT_EQ(Indicator(app), "200%");
  app.Tap("Hint");
  app.Advance(300ms);
  EXPECT_EQ(Indicator(app), "");
}

TEST(PictureView, WithoutTheRemotePermissionThereIsNoZoom) {
  TestApp app{{.level = 6, .remoteConfig = {{"picture_zoom", "false"}}}};
  app.Player().StartLevel();
  Zoom(app, 24);
  EXPECT_EQ(Indicator(app), "");
  app.Player().Find();
  EXPECT_EQ(app.Player().ZonesLeft(), 4);
}

// At twice the size the view can go halfway across the picture and no further; a pan is no tap.
TEST(PictureView, APanStopsAtThePicturesEdge) {
  TestApp app{{.level = 6}};
  app.Player().StartLevel();
  Zoom(app, 24);
  ASSERT_EQ(Indicator(app), "200%");
  const engine::Rect picture = app.Visible("Picture1")->WorldRect();
  const float y = picture.Center().y;
  const int zones = app.Player().ZonesLeft();
  for (int drag = 0; drag < 4; ++drag) {
    app.Drag({picture.max.x - 20, y}, {picture.min.x + 20, y});
  }
  const auto& checker = base::Require(Scene::Find<DifferenceChecker>(), "The checker");
  EXPECT_NEAR(checker.ConvertTap({800, 250}).x, 800, 0.5F);
  EXPECT_NEAR(checker.ConvertTap({0, 250}).x, 400, 0.5F);
  EXPECT_NEAR(checker.ConvertTap({400, 500}).y, 375, 0.5F);
  EXPECT_EQ(app.Player().ZonesLeft(), zones);
  EXPECT_FALSE(app.Shows("Miss"));
}

}  // namespace
