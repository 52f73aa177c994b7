/*
 * Builds the level screen in two passes. The first adds the session's components to one object and
 * builds the node tree, which fills the handles in Screen and in the components. The second,
 * WirePictures and WireSession, passes those handles on to the components that need them. Each
 * picture exists twice: as an image in front of its own camera, and as a view on the board, where
 * taps are detected.
 */
#include "game/scenes/level_screen.h"

#include "engine/ui/game_events.h"
#include "game/play/level_loader.h"
#include "game/play/menu_logic.h"
#include "game/play/session/difference_checker.h"
#include "game/play/session/game_sounds.h"
#include "game/play/session/health_system.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/lose_popups.h"
#include "game/play/session/marks_controller.h"
#include "game/play/session/picture_gestures.h"
#include "game/play/session/tutorial_logic.h"
#include "game/scenes/debug_panel.h"
#include "game/scenes/level/effects.h"
#include "game/scenes/level/hud.h"
#include "game/scenes/level/layout.h"
#include "game/scenes/level/popups.h"
#include "game/scenes/level/tutorial_steps.h"

using namespace engine;
using namespace theme;

namespace {

// One of the two pictures: in the cameras' world, and on screen.
struct Picture {
  Handle<Image> image;
  Handle<Camera> camera;
  Handle<Image> view;
  Handle<Object> zoomIndicator;
};

// It lives only while the callback in BuildLevelScreen runs, so handlers that outlast the build
// must refer to the components and not to this struct. The handles start empty and are filled by
// Build.
struct Screen {
  LevelLoader& loader;
  MenuLogic& menu;
  LevelController& controller;
  DifferenceChecker& checker;
  MarksController& marks;
  TutorialLogic& tutorial;
  UIController& ui;
  std::array<Picture, 2> pictures;
  Handle<Object> pictureArea;
  Handle<Object> hintButton;
  Handle<Object> effects;
};

Node Studio(Picture& picture) {
  // Subject has to come before Camera, whose callback dereferences picture.image. The scale turns
  // the size in pixels into world units.
  return Node("Studio").Children({
      Node("Subject")
          .Size(PictureView::kSize.x, PictureView::kSize.y)
          .Scaled(1 / PictureView::kPixelsPerUnit)
          .With<Image>()
          .As(picture.image),
      Node("Camera").Do([&picture](Object& eye) {
        picture.camera = eye.Add<Camera>(picture.image->Owner(), PictureView::kWhole);
      }),
  });
}

Node Frame(float y) {
  constexpr float kRim = 7;
  // The frame reaches 7 beyond the picture on each side, while its rim is 11 wide, so 4 of it lie
  // under the picture's edge and no gap shows at the join.
  return Panel("Frame", {.color = kPaper, .radius = layout::kPictureRadius + kRim, .rim = kRim + 4})
      .Size(layout::kPictureSize.x + 2 * kRim, layout::kPictureSize.y + 2 * kRim)
      .At({0, y});
}

Node View(std::string name, float y, Picture& picture, DifferenceChecker& checker) {
  // The parent node is scaled by kPictureScale, so the offset and the corner radius are divided by
  // it here to come out as y and kPictureRadius on the board.
  return Node(std::move(name))
      .Size(PictureView::kSize.x, PictureView::kSize.y)
      .At({0, y / layout::kPictureScale})
      .With<Image>(nullptr, kWhite, layout::kPictureRadius / layout::kPictureScale)
      .As(picture.view)
      .With<TapDetector>()
      .On(&TapDetector::Tapped, {&checker, &DifferenceChecker::OnTap})
      .Children({
          Panel("Zoom", {.color = kDim, .radius = 24})
              .Size(116, 48)
              .At(kBottomRight, {-12, 12})
              .Inactive()
              .With<Text>(TextStyle{.size = 28, .color = kLight})
              .As(picture.zoomIndicator),
      });
}

Node Board(Screen& screen) {
  constexpr float kY = layout::kPicturePitch / 2;
  // The distance from the board's centre to the outer edge of either picture. Twice this is the
  // height of the gesture area, which so takes in both pictures and the gap between them.
  constexpr float kEdge = kY + layout::kPictureSize.y / 2;
  return Node("Board")
      .At({0, layout::kBoardY})
      .With<Canvas>()
      .As(screen.loader.levelCanvases[0])
      .Children({
          FindCounter(screen.controller).At({0, kEdge + 86}),
          Frame(kY),
          Frame(-kY),
          Node("Picture")
              .Size(PictureView::kSize.x, 2 * kEdge / layout::kPictureScale)
              .Scaled(layout::kPictureScale)
              .With<WheelPinch>()
              .As(screen.pictureArea)
              .Children({View("Picture1", kY, screen.pictures[0], screen.checker),
                         View("Picture2", -kY, screen.pictures[1], screen.checker)}),
          HintControls(screen.controller).At({0, -kEdge - 140}).As(screen.hintButton),
          ShownInTestMode(
              IconButton("Skip", "next")
                  .On(&Button::Clicked, {&screen.controller, &LevelController::SkipLevel}))
              .At({-442, -kEdge - 140}),
      });
}

Node Header(Screen& screen) {
  // A reference to the menu itself, so that the Pause handler does not depend on the screen
  // struct, which is gone once the build ends.
  MenuLogic& menu = screen.menu;
  return Node("Header")
      .Top(30, kTouchSize, 26)
      .Children({
          IconButton("Pause", "pause")
              .At(kLeft, {})
              .On(&Button::Clicked, {&menu, [&menu] { menu.OnSettingsClick(true); }}),
          IconButton("Home", "home")
              .At(kLeft, {kTouchSize + 16, 0})
              .On(&Button::Clicked, {&menu, &MenuLogic::OnExitBtClick}),
          Label("LevelLabel", "GAME_SCREEN_LEVEL", kHeading)
              .Size(430, 84)
              .As(screen.controller.levelText),
          Hearts().At(kRight, {}).As(screen.ui.heartProgressor),
      });
}

Node LevelView(Screen& screen) {
  return Node("LevelView")
      .With<Canvas>(kLevelOrder)
      .As(screen.controller.levelView)
      .Children({
          Board(screen),
          Node("Overlay")
              .Fill()
              .With<Canvas>()
              .As(screen.loader.levelCanvases[1])
              .Children({
                  Node("Tutorial").Fill().As(screen.tutorial.parentCanvas),
                  Header(screen),
                  Node("Effects").Fill().As(screen.effects),
              }),
      });
}

template <class T>
T& AddWithCameras(Object& object, const Screen& screen) {
  // T needs members named cam1 and cam2 that take a camera handle.
  T& component = object.Add<T>();
  component.cam1 = screen.pictures[0].camera;
  component.cam2 = screen.pictures[1].camera;
  return component;
}

void WirePictures(const Screen& screen) {
  const auto& [first, second] = screen.pictures;
  Object& area = *screen.pictureArea;
  auto& render = AddWithCameras<CameraRender>(area, screen);
  render.raw1 = first.view;
  render.raw2 = second.view;
  AddWithCameras<PictureBoundsFixer>(area, screen);
  AddWithCameras<PictureMover>(area, screen);
  AddWithCameras<PictureScailer>(area, screen).scaleIndicators = {first.zoomIndicator,
                                                                  second.zoomIndicator};
  // The loader gets the images in front of the cameras, not the views on the board.
  screen.loader.pic1 = first.image;
  screen.loader.pic2 = second.image;

  DifferenceChecker& checker = screen.checker;
  checker.missTemplate = MissMarker;
  checker.correctTemplate = FindBurst;
  checker.viewRoot = screen.effects;
  checker.cam1 = first.camera;
  // SetTutorialSteps below reads these back from the checker, so they must be set before that
  // call.
  checker.tutorialTarget = {first.view->Owner(), second.view->Owner()};

  MarksController& marks = screen.marks;
  marks.markTemplate = OutlineMark;
  marks.pic1 = first.image->Owner();
  marks.pic2 = second.image->Owner();
  marks.raw1 = first.view->Owner();
  marks.raw2 = second.view->Owner();
  marks.particle = HintComet;
  marks.rootView = screen.effects;
  marks.buttonPos = screen.hintButton;

  SetTutorialSteps(screen.tutorial, checker.tutorialTarget, screen.hintButton);
}

void WireSession(const Screen& screen) {
  LevelController& controller = screen.controller;
  controller.winPopupTemplate = WinPopupTemplate;
  controller.policyPopupTemplate = PolicyPopupTemplate;
  // BuildMenuScreen sets the loader's start view, so that screen has to be built first; otherwise
  // an empty handle is copied here.
  controller.startupView = screen.loader.startupView;
  controller.levelCanvases = {screen.loader.levelCanvases[0], screen.loader.levelCanvases[1]};
  // The list is taken once the tree is complete, and includes inactive buttons. Those that the
  // tutorial's templates make later are not in it.
  controller.uiButtons =
      controller.levelView->Owner().FindAllInChildren<Button>(/*includeInactive=*/true);
  // Unlike the marks' pic1, this is the view on the board and not the image in the world.
  controller.pic1 = screen.pictures[0].view->Owner();
  screen.loader.levelText = controller.levelText;

  GameEvents::Listen("OnLevelLoaded", &screen.checker, &DifferenceChecker::OnLevelLoaded);
  GameEvents::Listen("OnLevelLoaded", &screen.marks, &MarksController::OnLevelLoaded);
  GameEvents::Heard() += {&controller, &LevelController::OnGameEvent};

  // These popups are registered under a name, while the win and policy popups go to the controller
  // directly as templates.
  Popup::Register(LosePopup::kName, LosePopupTemplate);
  Popup::Register(HealthOverPopup::kName, LowHealthPopupTemplate);
  Popup::Register(TutorialLogic::kPopupName, TutorialPopupTemplate);
}

}  // namespace

void BuildLevelScreen(Object& scene, LevelLoader& loader, MenuLogic& menu) {
  scene.AddChild("Level", [&](Object& level) {
    Screen screen{loader,
                  menu,
                  level.Add<LevelController>(),
                  level.Add<DifferenceChecker>(),
                  level.Add<MarksController>(),
                  level.Add<TutorialLogic>(),
                  level.Add<UIController>()};
    level.Add<HealthSystem>();
    level.Add<GameSounds>();
    // Both wiring calls dereference handles that this fills, so it must come before them.
    Build(level, {Studio(screen.pictures[0]), Studio(screen.pictures[1]), LevelView(screen)});
    WirePictures(screen);
    WireSession(screen);
  });
}
