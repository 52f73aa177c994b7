/*
 * Builds the start view and hands the objects it creates to the components that drive them.
 * LevelsListController receives CellRow as its row template; a row makes its cells, and a cell is
 * repainted by DressCell whenever its view reports new data. The controller's Reloaded event also
 * decides whether a note stands in for an empty list. The loader's start view is set here and
 * copied by the level screen, so this screen has to be built before that one.
 */
#include "game/scenes/menu_screen.h"

#include "game/foundation/fb_controller.h"
#include "game/play/level_loader.h"
#include "game/play/levels_list_controller.h"
#include "game/play/menu_logic.h"
#include "game/play/start_button_fixer.h"
#include "game/scenes/debug_panel.h"
#include "game/scenes/widgets.h"

using namespace engine;
using namespace theme;

namespace {

constexpr float kWidth = Canvas::kReferenceSize.x - 2 * kMargin;
constexpr float kTabsTop = 196;
constexpr float kTabsHeight = 148;
constexpr float kListTop = kTabsTop + kTabsHeight + 20;
// Kept free below the list for the start button, which stands 48 above the bottom edge.
constexpr float kListBottom = 240;
constexpr float kWellRadius = 44;
constexpr float kCellGap = 16;
// Four cells share the width with five gaps, one before each cell and one after the last, so 5 *
// 16 = 80 is taken off before the division.
constexpr Vec2 kCellSize{(kWidth - 5 * kCellGap) / 4, 226};
constexpr float kCellRadius = 28;

// An empty socket, and the medal that fills it.
Node MedalSlot(std::string name, std::string art, float fromRight, Handle<Object>& medal) {
  // The socket is a dot 14 across and the medal an icon of 44 on top of it, so a hidden medal
  // leaves the dot. The slot is placed by its centre, so fromRight is the distance to the medal's
  // middle.
  return Panel(std::move(name), {.color = kPaperEdge.WithAlpha(0.6F), .radius = 7})
      .Size(14, 14)
      .At(kBottomRight, {-fromRight, 37}, kCenter)
      .Children({Icon(std::move(art), 44).As(medal)});
}

// The card of an open level is edged in gold once it is perfect, and in green when it is next.
void DressCell(Object& cell, const LevelsListCellData& data) {
  // Both outcomes of each choice are written, so a cell refreshed with another level keeps nothing
  // of its previous look. The children are found by the names that Cell gives them, so a rename
  // there must be made here too.
  cell.SetName(fmt::format("Level{0}", data.LevelNumber));
  cell.Get<Button>().SetInteractable(data.Available);
  cell.Get<LevelsListCellView>().LevelNumberText->SetColor(data.Available ? kInk : kLightMuted);
  Object& card = *cell.FindChild("Card");
  card.SetActive(data.Available);
  // The edge colour shows as a strip below Paper, which stops 7 short of the card's bottom.
  card.Get<Box>().style.color = data.IsPerfect() ? kAccent.edge : kPaperEdge;
  card.FindChild("Paper")->Get<Box>().style.color = data.IsPerfect() ? kGoldPale : kPaper;
  // LevelNumber runs one ahead of InternalLevel: when that returns 4, the cell numbered 5 is next.
  const bool isNext = data.LevelNumber == LevelLoader::Instance().InternalLevel() + 1;
  cell.FindChild("Next")->SetActive(isNext && data.Available);
}

void Cell(Object& cell) {
  constexpr float kInset = 8;
  constexpr float kPictureHeight = (kCellSize.x - 2 * kInset) * 5 / 8;
  // Taking the inset off the radius, 28 - 8 = 20, keeps the picture's corners parallel to the
  // card's.
  constexpr float kPictureRadius = kCellRadius - kInset;
  auto& view = cell.Add<LevelsListCellView>();
  cell.Add<Button>().Clicked += {&view, &LevelsListCellView::OnClick};
  // DressCell looks the children up only when Refreshed fires, so it can be hooked before Build
  // adds them, but the first refresh has to come after.
  view.Refreshed += [&cell](const LevelsListCellData& data) { DressCell(cell, data); };
  // Number is a sibling of Card and not its child, so a locked level still shows its number when
  // DressCell switches the card off. Next reaches 5 beyond the cell on each side, with a radius 5
  // larger to match.
  Build(cell, {
                  Panel("Locked", {.color = kLight.WithAlpha(0.08F), .radius = kCellRadius})
                      .Fill()
                      .As(view.LockedImage)
                      .Children({
                          Icon("lock", 76, kLightMuted.WithAlpha(0.55F)).At({0, 26}),
                      }),
                  Panel("Card", {.radius = kCellRadius})
                      .Fill()
                      .Children({
                          Panel("Paper", {.radius = kCellRadius})
                              .Fill({.bottom = 7})
                              .Children({
                                  Panel("Frame", {.color = kPaperShade, .radius = kPictureRadius})
                                      .Top(kInset, kPictureHeight, kInset)
                                      .Children({
                                          Spinner("Preloader", 56, kSecondary.top)
                                              .Inactive()
                                              .As(view.Preloader),
                                          Icon("picture", 76, kPaperEdge)
                                              .Named("Placeholder")
                                              .Inactive()
                                              .As(view.Placeholder),
                                          Node("Preview")
                                              .Fill()
                                              .With<Image>(nullptr, kWhite, kPictureRadius)
                                              .As(view.PreviewImage),
                                      }),
                                  MedalSlot("Won", "trophy", 121, view.MedalLevelWon),
                                  MedalSlot("AllLives", "heart", 74, view.MedalAllLifes),
                                  MedalSlot("NoHints", "bulb", 30, view.MedalNoHints),
                              }),
                      }),
                  PlainLabel("Number", "", {.size = 40, .align = Align::Left})
                      .Size(68, 52)
                      .At(kBottomLeft, {18, 18})
                      .As(view.LevelNumberText),
                  Panel("Next", {.color = kGreen, .radius = kCellRadius + 5, .rim = 9})
                      .Fill(-5)
                      .Children({
                          Panel("Disc", {.color = kLight, .radius = 46})
                              .Size(92, 92)
                              .At({0, 36})
                              .With<Box>(BoxStyle{kPrimary.top, kPrimary.bottom, 46}, Vec2{}, -6.0F)
                              .Children({Icon("play", 44).At({2, 0})}),
                      }),
              });
}

void CellRow(Object& root) {
  auto& row = root.Add<LevelsListRow>();
  // Each pass adds a cell and a gap, so after four cells x equals kWidth, and the last cell ends
  // one gap before it.
  float x = kCellGap;
  // Taken by reference, so that As fills the row's own handle and not a copy.
  for (auto& view : row.Cells) {
    Node("Cell")
        .Size(kCellSize.x, kCellSize.y)
        .At(kLeft, {x, 0})
        .Do(Cell)
        .As(view)
        .BuildUnder(root);
    x += kCellSize.x + kCellGap;
  }
}

Node Tab(std::string name, std::string key, Handle<Object>& selected,
         Handle<LocalizableText>& count) {
  // Three tabs take up the width less 16, which leaves 8 at each end of the well. The highlight's
  // radius is smaller by the same 8, 44 - 8 = 36, to follow the well's corners.
  constexpr float kRadius = kWellRadius - 8;
  return Node(std::move(name))
      .Size((kWidth - 16) / 3, kTouchSize)
      .With<Button>()
      .Children({
          Panel("Selected", {kSecondary.top, kSecondary.bottom, kRadius})
              .Fill()
              .As(selected)
              .With<Box>(BoxStyle{kLight.WithAlpha(0.35F), kLight.WithAlpha(0), kRadius, 3}),
          Label("Label", std::move(key), {.size = 42, .color = kLight}).Top(20, 52, 16),
          Label("Count", "LEVELS_TAB_COUNT",
                {.size = 34, .color = kLight, .weight = FontWeight::Regular})
              .Bottom(16, 42, 16)
              .As(count),
      });
}

Node EmptyNote(std::string name, std::string key, LevelsListController& list, ListType tab) {
  return Column(std::move(name), kContentWidth, 36,
                {
                    Row("Medals", 150, 24,
                        {Medal("Won", "trophy", 150), Medal("AllLives", "heart", 150),
                         Medal("NoHints", "bulb", 150)}),
                    Label("Text", std::move(key),
                          {.size = 46, .color = kLightMuted, .hug = Hug::Height})
                        .Size(kContentWidth, 0),
                })
      .Inactive()
      .Do([&list, tab](Object& note) {
        // The handler is hooked while the note is still inactive, and each reload sets its state
        // anew: active only if the list has no cells and the note's own tab is current. The tab is
        // captured by value because EmptyNote has returned by the time this runs.
        list.Reloaded += {&note, [&list, &note, tab] {
                            note.SetActive(list.Cells.empty() && list.CurrentListType() == tab);
                          }};
      });
}

void LevelList(Object& root) {
  auto& list = root.Add<LevelsListController>();
  list.CellsRowTemplate = CellRow;
  // The height of a cell plus one gap, 226 + 16 = 242.
  list.CellSize = kCellSize.y + kCellGap;
  // The handles filled here are mostly the controller's own fields, so it is added first. Only the
  // two filtered tabs have a note; an empty list of all levels shows none.
  Build(root,
        {
            Panel("Tabs", {.color = kWell, .radius = kWellRadius})
                .Top(kTabsTop, kTabsHeight, kMargin)
                .Children({
                    Row("Row", kTouchSize, 0,
                        {
                            Tab("AllTab", "LEVELS_TAB_ALL", list.AllLevelsButtonSelectedIcon,
                                list.AllLevelsCount)
                                .As(list.AllLevelsButton),
                            Tab("ToPerfectTab", "LEVELS_TAB_NOT_COMPLETED",
                                list.NotCompletedLevelsButtonSelectedIcon,
                                list.NotCompletedLevelsCount)
                                .As(list.NotCompletedLevelsButton),
                            Tab("PerfectTab", "LEVELS_TAB_COMPLETED",
                                list.CompletedLevelsSelectedButtonIcon, list.CompletedLevelsCount)
                                .As(list.CompletedLevelsButton),
                        }),
                }),
            Panel("Grid", {.color = kWell, .radius = kWellRadius})
                .Fill({kMargin, kListTop, kMargin, kListBottom})
                .With<Clip>(kWellRadius)
                .With<ListScroller>()
                .As(list.Scroller)
                .Children({
                    EmptyNote("NonePerfect", "LEVELS_NONE_PERFECT", list, ListType::COMPLETED),
                    EmptyNote("AllPerfect", "LEVELS_ALL_PERFECT", list, ListType::NOT_COMPLETED),
                }),
        });
  // Build fills Scroller, so the padding can be set only after it. In a row CellSize high a
  // centred cell leaves 8 above and below, and these 8 more bring the top up to the full gap of 16
  // used at the sides.
  list.Scroller->padding = kCellGap / 2;
}

// The remote configuration switches the login button's holder, and the login state the button.
Node Header(MenuLogic& menu, FBController& social) {
  constexpr float kLoginWidth = 290;
  // The Title row is stored both in the menu's Level and in the social controller's, so the two
  // refer to the same node.
  return Node("Header")
      .Top(kMargin, kTouchSize, kMargin)
      .Children({
          IconButton("Settings", "gear")
              .At(kLeft, {})
              .On(&Button::Clicked, {&menu, [&menu] { menu.OnSettingsClick(false); }}),
          Row("Title", 96, 14,
              {
                  Icon("logo", 88),
                  Label("Name", "GAME_TITLE", {.size = 70, .color = kLight, .hug = Hug::Width})
                      .Size(400, 96),
              })
              .As(menu.Level)
              .As(social.Level),
          Node("Social")
              .Size(kLoginWidth, kTouchSize)
              .At(kRight, {})
              .As(social.fbButton)
              .Children({
                  BlankButton("LogIn", kSecondary, {kLoginWidth, kTouchSize},
                              {
                                  Row("Content", 56, 14,
                                      {
                                          Icon("user", 48),
                                          Label("Label", "MAIN_SCREEN_BTN_LOGIN",
                                                {.size = 44, .color = kLight, .hug = Hug::Width})
                                              .Size(180, 56),
                                      }),
                              })
                      .On(&Button::Clicked, &FBController::Login)
                      .As(menu.facebookBt),
              }),
      });
}

}  // namespace

void BuildMenuScreen(Object& scene, LevelLoader& loader, MenuLogic& menu) {
  scene.AddChild("Menu", [&](Object& view) {
    loader.startupView = view.Add<Canvas>(kMenuOrder);
    // It has to exist before Build, which stores the start button in it and hooks its OnClick
    // after the loader's handler.
    auto& guard = view.Add<StartButtonFixer>();
    Build(view, {
                    Header(menu, view.Add<FBController>()),
                    Node("LevelList").Fill().Do(LevelList),
                    TextButton("Start", "MAIN_SCREEN_BTN_START", kPrimary, "play", 690)
                        .At(kBottom, {0, 48})
                        .As(guard.startButton)
                        .As(loader.startLevelBtText)
                        .On(&Button::Clicked, {&loader, &LevelLoader::OnStartLevelClick})
                        .On(&Button::Clicked, {&guard, &StartButtonFixer::OnClick}),
                });
    AddDebugPanel(view, menu);
    // In the first update, when the loader has read the player's progress.
    view.Add<Animator>(Animation{.events = {{0, [&guard](Object&) { guard.ActivateStartBt(); }}}});
  });
}
