/*
 * Paints small scenes and hand-made draw lists and compares the pixels. Tests on the Drawing
 * fixture hang boxes and sketches under a layer in the middle of a 200 by 200 window and read them
 * with At, which takes a new screenshot per call and so sees the latest changes. The others call
 * Rasterize, the picture codecs or LineRenderer directly. Painted pixels hold alpha in the top
 * byte, then red, green and blue already multiplied by it.
 */
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/graphics/camera.h"
#include "engine/graphics/drawable.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/rasterizer.h"
#include "engine/graphics/renderer.h"
#include "engine/scene/scene.h"
#include "tests/support/engine/test_engine.h"

namespace engine {
namespace {

constexpr Pixel kRedPixel = 0xFFFF0000;
constexpr Pixel kBlackPixel = 0xFF000000;
constexpr Color kRed = Color::Hex(0xFF0000);

// Lets a test draw by a function. Whatever that function captures by reference can be changed
// between two screenshots, and must live as long as the scene is painted.
class Sketch : public Drawable {
 public:
  explicit Sketch(std::function<void(Painter&)> draw) : _draw(std::move(draw)) {}
  void Draw(Painter& painter) override { _draw(painter); }

 private:
  std::function<void(Painter&)> _draw;
};

class Drawing : public testing::Test {
 protected:
  Drawing() {
    Application::SetScreenSize({200, 200});
    layer.Add<Layer>();
    layer.SetPosition({100, 100});
  }

  static Object& AddBox(Object& parent, Vec2 position, Vec2 size, const BoxStyle& style) {
    Object& box = parent.AddChild("Box");
    box.SetPosition(position);
    box.SetSizeDelta(size);
    // The style is captured by value because the sketch is drawn long after the caller's temporary
    // is gone.
    box.Add<Sketch>([style](Painter& painter) { painter.DrawBox(painter.Area(), style); });
    return box;
  }

  // From the middle of the window, with y up.
  Pixel At(int x, int y) { return engine.Screenshot().Row(99 - y)[100 + x]; }

  static base::Bytes RedJpeg(int width, int height) {
    Bitmap bitmap(width, height);
    std::ranges::fill(bitmap.pixels, kRedPixel);
    return EncodeJpeg(bitmap);
  }

  // Declared before the layer, since members are initialised in this order and the scene object is
  // created with the engine in place.
  support::TestEngine engine;
  Object& layer = Scene::Create("Layer");
};

TEST_F(Drawing, FadingAndClippingReachTheChildrenAndADisabledLayerHidesThem) {
  AddBox(layer, {}, {180, 180}, {.color = kRed});
  // Set on the layer itself, the clip must hold for the box below it, which alone would cover -90
  // to 90.
  layer.Add<Sketch>([](Painter& painter) { painter.ClipTo({{0, 0}, {60, 60}}, 20); });
  EXPECT_EQ(At(30, 30), kRedPixel);
  EXPECT_EQ(At(30, 0), kRedPixel);
  // y 0 is row 99, the last one inside the clip; y -1 is row 100, just below its edge.
  EXPECT_EQ(At(30, -1), kBlackPixel);
  // The corner's circle has its centre at (20, 20) and radius 20. The middle of this pixel is
  // about 26 away from it, so outside.
  EXPECT_EQ(At(1, 1), kBlackPixel) << "the round corner";

  layer.Add<Opacity>(0.5F);
  // Half of 0xFF is 127.5, rounded to 0x80; the alpha stays full because the background is opaque.
  EXPECT_EQ(At(30, 30), 0xFF800000);
  layer.Get<Layer>().SetEnabled(false);
  EXPECT_EQ(At(30, 30), kBlackPixel);
}

TEST_F(Drawing, PaintingOnlyTheChangesGivesTheWholePictureAndARestingSceneNothing) {
  base::Random random(support::TestSeed());
  std::vector<Object*> objects{
      &AddBox(layer, {}, {70, 40}, {.color = kRed, .bottom = kWhite, .radius = 12}),
      &AddBox(layer, {}, {50, 50}, {.color = kWhite, .radius = 25, .rim = 4}),
      &AddBox(layer, {}, {30, 60}, {.color = kRed.WithAlpha(0.5F), .blur = 14}),
      &layer.AddChild("Line"), &layer.AddChild("Art")};
  objects[3]
      ->Add<LineRenderer>(std::vector<LineRenderer::Stroke>{{kWhite, 5}})
      .SetPositions({{-30, 0}, {0, 25}, {30, -10}});
  objects[4]->Add<Sketch>([](Painter& painter) {
    painter.DrawTexture(*Texture::Svg("heart"), {{-40, -20}, {0, 20}});
    painter.DrawGlyph(U'Ж', FontWeight::Bold, 30, kWhite, {});
    painter.DrawGlyph(U'关', FontWeight::Bold, 30, kWhite, {.origin = {30, 0}});
  });

  // Keeps its picture from step to step and repaints only what changed, whereas the screenshot
  // paints the whole scene. Equal pixels mean that no change was missed.
  Renderer renderer;
  for (int step = 0; step < 100; ++step) {
    Object& object = *objects[random.Range(0, 5)];
    // Reaches past the window's half width of 100, so objects also cross its edges.
    object.SetPosition({random.Range(-110.0F, 110.0F), random.Range(-110.0F, 110.0F)});
    // Exactly 0 half of the time, so that upright and turned drawing both occur.
    object.SetRotation(random.Chance(0.5) ? 0 : random.Range(0.0F, 360.0F));
    object.SetScale(random.Range(0.0F, 2.0F));
    object.SetActive(random.Chance(0.9));
    objects[random.Range(0, 5)]->SetAsLastSibling();
    // The screenshot first: it lets art that is drawn at a new size arrive.
    const Bitmap whole = engine.Screenshot();
    renderer.Prepare();
    renderer.Paint();
    // Compared inside ASSERT_TRUE so that a failure names the step and does not print 40,000
    // pixels.
    ASSERT_TRUE(renderer.Picture().pixels == whole.pixels) << "step " << step;
  }
  engine.Frame();
  // Nothing has moved since the last paint, so there must be nothing to prepare.
  EXPECT_FALSE(renderer.Prepare());
  EXPECT_TRUE(engine.log.Lines(base::LogKind::Exception).empty());
}

// A large area is painted by several threads at once, and wide soft edges take a path of their own.
TEST(Rasterizer, AnAreaPaintedAtOnceMatchesItPaintedARowAtATime) {
  auto art = std::make_shared<Bitmap>(3, 2);
  art->pixels = {0xFFFF0000, 0x80008000, 0xFF0000FF, 0x00000000, 0xFFFFFFFF, 0x40404040};
  // At 33 degrees no edge runs along the rows, so each row cuts the shape differently.
  const Transform turned = Transform::Of({400, 380}, {2, 1.5F}, 33);
  const ClipArea window{{{0, 0}, {800, 760}}};
  // One command per kind of painting: a gradient wider than the window, a rounded box in a rounded
  // clip, a very wide blur, a blurred outline, a turned bitmap and a line. They overlap, so their
  // order counts too.
  const DrawList list{
      {.rect = {{-300, 300}, {1100, 900}}, .top = kRed, .bottom = kWhite, .clip = window},
      {.toWindow = turned,
       .rect = {{-150, -100}, {150, 100}},
       .top = kWhite.WithAlpha(0.7F),
       .bottom = kRed,
       .radius = 40,
       .clip = {{{50, 40}, {700, 700}}, 60}},
      {.rect = {{100, 100}, {600, 600}},
       .top = kWhite.WithAlpha(0.3F),
       .radius = 300,
       .blur = 320,
       .clip = window},
      {.toWindow = turned,
       .rect = {{-90, -60}, {90, 60}},
       .top = kRed,
       .radius = 20,
       .stroke = 30,
       .blur = 60,
       .clip = window},
      {.toWindow = turned,
       .rect = {{-120, -90}, {60, 90}},
       .top = kWhite.WithAlpha(0.8F),
       .radius = 12,
       .bitmap = art,
       .clip = {{{20, 30}, {760, 740}}, 25}},
      {.rect = {{50, 60}, {700, 500}},
       .top = kWhite,
       .bottom = kWhite,
       .stroke = 9,
       .line = std::make_shared<const std::vector<Vec2>>(
           std::vector<Vec2>{{50, 60}, {400, 500}, {700, 80}}),
       .clip = window}};

  Bitmap atOnce(800, 760);
  Bitmap byRows(800, 760);
  Rasterize(list, {0, 0, 800, 760}, atOnce);
  // A single row leaves nothing to share out between threads. A pixel that depended on where an
  // area starts would differ here.
  for (int row = 0; row < 760; ++row) Rasterize(list, {0, row, 800, 1}, byRows);
  EXPECT_TRUE(atOnce.pixels == byRows.pixels);
  // Two blank pictures would be equal as well; this makes sure that something was painted.
  EXPECT_NE(atOnce.Row(380)[400], atOnce.Row(10)[10]) << "the commands left marks";

  // Several areas at once, two of them overlapping: those two are painted as the rectangle
  // around them, and every pixel painted is as it is in the whole.
  Bitmap inAreas(800, 760);
  // The first two share x 200 to 300 and y 100 to 200. The rectangle around both runs from 0 to
  // 600 each way, and the third stays apart.
  const std::vector<PixelRect> painted =
      Rasterize(list, {{0, 0, 300, 200}, {200, 100, 400, 500}, {650, 600, 150, 160}}, inAreas);
  ASSERT_EQ(painted.size(), 2U);
  const auto within = [&](int x, int y) {
    return std::ranges::any_of(painted, [&](const PixelRect& area) {
      return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
    });
  };
  int compared = 0;
  for (int y = 0; y < 760; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (!within(x, y)) continue;
      ASSERT_EQ(inAreas.Row(y)[x], atOnce.Row(y)[x]) << x << ", " << y;
      ++compared;
    }
  }
  // 360,000 + 24,000 pixels; fewer or more would mean that other areas were painted than expected.
  EXPECT_EQ(compared, 600 * 600 + 150 * 160) << "the overlapping two became one";
}

TEST_F(Drawing, ArtAtANewSizeShowsANearOneUntilAWorkerHasRasterisedIt) {
  float side = 40;
  layer.Add<Sketch>([&](Painter& painter) {
    painter.DrawTexture(*Texture::Svg("heart"), {{0, 0}, {side, side}});
  });
  // Collects the draw commands without painting them and tells the width of the bitmap chosen, or
  // 0 if there is none.
  const auto drawnWidth = [] {
    DrawList list;
    Painter::DrawScene(list);
    return list.empty() || !list[0].bitmap ? 0 : list[0].bitmap->width;
  };
  const int small = drawnWidth();
  ASSERT_GT(small, 0);
  side = 60;
  // Half as large again is near enough to stretch the old bitmap while a worker makes the new one;
  // Settle below lets that finish.
  EXPECT_EQ(drawnWidth(), small) << "a near size stands in";
  engine.Settle();
  const int grown = drawnWidth();
  EXPECT_GT(grown, small);
  EXPECT_LE(grown, small * 2);
  side = 40;
  EXPECT_EQ(drawnWidth(), small) << "a size once made is kept";
  side = 190;
  // More than three times the last size: read without a Settle in between, so the bitmap was made
  // during the drawing itself.
  EXPECT_GT(drawnWidth(), grown * 2) << "nothing near enough: made at once";
}

TEST_F(Drawing, ACameraShowsItsViewOfTheSubjectInsideItsRectangle) {
  Object& subject = Scene::Create("Subject");
  AddBox(subject, {10, 0}, {4, 400}, {.color = kRed});
  // 25 is half the height of the view, so 50 units fill 100 pixels. The box at x 8 to 12 therefore
  // lands at 16 to 24.
  auto& camera = Scene::Create("Camera").Add<Camera>(subject, 25.0F);
  RenderTexture film({100, 100});
  camera.RenderInto(film);
  layer.Add<Sketch>([&](Painter& painter) { painter.DrawTexture(film, {{-50, -50}, {50, 50}}); });
  EXPECT_EQ(At(20, 0), kRedPixel);
  // The box is 400 tall, but the film ends at y 50.
  EXPECT_EQ(At(20, 55), kBlackPixel);

  camera.SetOrthographicSize(12.5F);
  camera.Owner().SetPosition({15, 0});
  EXPECT_EQ(At(20, 0), kBlackPixel);
  // Now 25 units fill the film, 4 pixels each. Seen from x 15 the box lies at -7 to -3, which is
  // -28 to -12 on the film. RenderInto was not called again: the film follows the camera.
  EXPECT_EQ(At(-27, 0), kRedPixel);
}

TEST_F(Drawing, APictureThatGaveUpItsPixelsIsDecodedAgainWhenItIsDrawn) {
  const TexturePtr first = engine.Await(Texture::Decode(RedJpeg(80, 50)));
  EXPECT_EQ(first->Size(), (Vec2{80, 50}));
  const base::Bytes large = RedJpeg(1200, 1200);
  // At 4 bytes a pixel these take about 17 MB together, which pushes out the pixels of the first
  // picture.
  for (int i = 0; i < 3; ++i) engine.Await(Texture::Decode(large));
  layer.Add<Sketch>([&](Painter& painter) { painter.DrawTexture(*first, {{-9, -9}, {9, 9}}); });

  DrawList list;
  Painter::DrawScene(list);
  // The first drawing finds no pixels and leaves the picture out; the screenshot below gets it
  // decoded again.
  EXPECT_TRUE(list.empty());
  // Full alpha and red of at least 0xF0, as JPEG does not return the exact colour.
  EXPECT_GT(At(0, 0), 0xFFF00000);
}

TEST_F(Drawing, DamagedAndAbsurdlyLargePicturesDoNotDecode) {
  base::Bytes cut = RedJpeg(400, 400);
  cut.resize(cut.size() - 200);
  // Nothing at all, another format, a JPEG without its end, and one pixel too many in width and
  // then in height. Each gives a null texture, not an exception.
  for (const base::Bytes& file :
       {base::Bytes{}, base::ToBytes("<svg/>"), cut, RedJpeg(kMaxPictureSide + 1, 1),
        EncodePng(Bitmap(1, kMaxPictureSide + 1))}) {
    EXPECT_EQ(engine.Await(Texture::Decode(file)), nullptr) << file.size() << " bytes";
  }
}

TEST(Pictures, ADecodedPictureKeepsItsColoursWithTheAlphaMultipliedIn) {
  Bitmap straight(4, 1);
  straight.pixels = {0xFF102030, 0x80FF0000, 0x4000FF80, 0x00FFFFFF};
  const std::optional<Bitmap> png = DecodePicture(EncodePng(straight));
  ASSERT_TRUE(png);
  // For 0x4000FF80 the green becomes 0xFF * 0x40 / 0xFF = 0x40 and the blue 0x80 * 0x40 / 0xFF =
  // 0x20. With alpha 0 the colour is lost altogether.
  EXPECT_EQ(png->pixels, (std::vector<Pixel>{0xFF102030, 0x80800000, 0x40004020, 0}));

  Bitmap opaque(16, 16);
  std::ranges::fill(opaque.pixels, 0xFF2080E0);
  const std::optional<Bitmap> jpeg = DecodePicture(EncodeJpeg(opaque));
  ASSERT_TRUE(jpeg);
  const Pixel middle = jpeg->Row(8)[8];
  EXPECT_EQ(middle >> 24, 0xFFU);
  for (const auto [shift, expected] : {std::pair(16, 0x20), {8, 0x80}, {0, 0xE0}}) {
    // A few steps of tolerance, since JPEG is lossy even on a plain area.
    EXPECT_NEAR(static_cast<int>(middle >> shift & 0xFF), expected, 4) << "shift " << shift;
  }
}

TEST(LineRenderer, SimplifyingKeepsTheEndsAndTheCorners) {
  LineRenderer line({});
  line.SetPositions({{0, 0}, {5, 0.9F}, {10, 0}, {10, 5}, {10, 10}, {5, 11.1F}, {0, 10}, {0, 0}});
  // With a tolerance of 1, the point 0.9 off its edge goes and the one 1.1 off stays; (10, 5) lies
  // on its edge. The line ends where it starts, so the corners must survive although the ends span
  // no length.
  line.Simplify(1);
  EXPECT_EQ(line.Positions(),
            (std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}, {5, 11.1F}, {0, 10}, {0, 0}}));
}

TEST_F(Drawing, ANamedScreenshotIsAlsoSavedAsAPngOfTheSamePixels) {
  const support::TempDir folder;
  AddBox(layer, {-20, 10}, {60, 30}, {.color = kRed});
  setenv("LOOKALIKE_SCREENSHOTS", folder.Path().c_str(), 1);
  const Bitmap shown = engine.Screenshot("box");
  // The variable belongs to the whole process; left set, it would make later named screenshots
  // write files too.
  unsetenv("LOOKALIKE_SCREENSHOTS");
  const std::optional<base::Bytes> file = base::ReadBytes(folder / "box.png");
  ASSERT_TRUE(file);
  const std::optional<Bitmap> saved = DecodePicture(*file);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 200);
  EXPECT_EQ(saved->height, 200);
  EXPECT_EQ(saved->pixels, shown.pixels);
  // The middle of the box, at (-20, 10), so the pictures compared are not both empty.
  EXPECT_EQ(shown.Row(99 - 10)[100 - 20], kRedPixel);
}

}  // namespace
}  // namespace engine
