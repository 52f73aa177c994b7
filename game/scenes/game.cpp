/*
 * Puts the game's two scenes together from services and node trees. StartGame only registers
 * builders under names, and the trees are made when a scene is loaded. The load scene gives its
 * loader controller the name of the main scene. The main scene adds its services first, then the
 * level loader and the menu logic, and last the screens, which take those two by reference. Most
 * popups are handed over as functions, so that they are built when they are needed.
 */
#include "game/scenes/game.h"

#include "engine/ui/game_events.h"
#include "engine/ui/popup.h"
#include "game/foundation/ad_controller.h"
#include "game/foundation/adjust_manager.h"
#include "game/foundation/analytic_core.h"
#include "game/foundation/att_init.h"
#include "game/foundation/game_state.h"
#include "game/foundation/iron_source_ad_load_time_analytics.h"
#include "game/foundation/network.h"
#include "game/foundation/performance_tuner_controller.h"
#include "game/foundation/prefs_helper.h"
#include "game/foundation/server.h"
#include "game/foundation/user_data_conflict_resolver.h"
#include "game/play/game_loader_controller.h"
#include "game/play/level_loader.h"
#include "game/play/main_scene_manager.h"
#include "game/play/menu_logic.h"
#include "game/scenes/level_screen.h"
#include "game/scenes/menu_screen.h"
#include "game/scenes/popups.h"
#include "game/scenes/shutter.h"
#include "game/scenes/stand_in_views.h"
#include "game/scenes/widgets.h"

using namespace engine;
using namespace theme;

namespace {

constexpr char kLoadScene[] = "LoadScene";
constexpr char kMainScene[] = "MainScene";

// On an object of its own, because some take theirs along to the next scene.
template <class T>
T& AddService(Object& scene) {
  // The child is named after the type. The reference that comes back lets the caller fill in the
  // service's templates at once. The word `template` is needed because the call depends on T.
  return scene.AddChild(base::TypeName(typeid(T))).template Add<T>();
}

// Both scenes show it in the same place, so that the change between them is not seen.
Node Logo() {
  return Column(
             "Logo", kCardWidth, 20,
             {
                 Medal("Seal", "logo", 340),
                 Gap(16),
                 Label("Name", "GAME_TITLE", {.size = 132, .color = kLight}).Size(kCardWidth, 150),
                 Label("Tagline", "GAME_TAGLINE", {.size = 52, .color = kLightMuted})
                     .Size(kCardWidth, 70),
             })
      .At({0, 100});
}

void LoadScene(Object& scene) {
  Build(scene, {
                   Node("LoadingScreen")
                       .With<Canvas>(kBackdropOrder)
                       .Children({
                           Backdrop(),
                           Logo(),
                           Column("Busy", kCardWidth, 28,
                                  {
                                      Spinner("Spinner", 96, kLight),
                                      Label("Label", "LOADING", kCaption).Size(kCardWidth, 60),
                                  })
                               .At(kBottom, {0, 320}),
                       }),
               });
  AddService<PrefsHelper>(scene).NoSpacePopupTemplate = NoSpacePopup;
  AddService<PerformanceTunerController>(scene);
  // The controller gets the name of the scene that follows, which has to match the name registered
  // in StartGame.
  scene.AddChild("GameLoaderController").Add<GameLoaderController>(kMainScene);
}

void AddServices(Object& scene) {
  // This order is also the starting order: ATTInit stands ahead of AdjustManager and AdController,
  // and so starts before both.
  AddService<AnalyticCore>(scene);
  AddService<ATTInit>(scene);
  AddService<GameState>(scene);
  AddService<Server>(scene);
  AddService<Network>(scene);
  AddService<AdjustManager>(scene);
  AddService<IronSourceAdLoadTimeAnalytics>(scene);
  AddService<AdController>(scene);
  AddService<MainSceneManager>(scene);

  auto& resolver = AddService<UserDataConflictResolver>(scene);
  // The field names do not tell the two cases apart: the first is for a server that is ahead, the
  // second for a device that is ahead.
  resolver.merge1Popup = MergeServerAheadPopup;
  resolver.merge2Popup = MergeDeviceAheadPopup;
}

// Components start in the order in which they are added here.
void MainScene(Object& scene) {
  // The services come before the loader, the menu and the screens, and therefore start before
  // them.
  AddServices(scene);

  auto& loader = AddService<LevelLoader>(scene);
  loader.shutterPopupTemplate = Shutter;
  loader.disconnectPopupTemplate = DisconnectPopup;
  loader.comingSoonPopupTemplate = ComingSoonPopup;
  loader.facebookPopupTemplate = SocialOfferPopup;

  auto& menu = AddService<MenuLogic>(scene);
  menu.exitPopUpTemplate = ExitPopup;
  menu.settingsPopUpTemplate = SettingsPopup;

  // A new player sees the logo until the shutter has closed over it.
  const auto goesWithTheShutter = [](Object& logo) {
    // The event is known by its text alone, so the sender must spell it the same way. Later
    // shutters send it again, which changes nothing once the logo is off.
    GameEvents::Heard() += {&logo, [&logo](const std::string& event) {
                              if (event == "ShutterShowAnimEnd") logo.SetActive(false);
                            }};
  };
  Build(scene, {
                   Node("Sky")
                       .With<Canvas>(kBackdropOrder)
                       .Children({
                           Backdrop(),
                           Logo().As(loader.startupViewLogo).Do(goesWithTheShutter),
                       }),
               });
  // Both screens need the loader and the menu to exist already, as they get references to them.
  BuildMenuScreen(scene, loader, menu);
  BuildLevelScreen(scene, loader, menu);
  // Built together with the scene, while the popups above wait as templates.
  scene.AddChild("RatingPopup", RatingPopup);
}

}  // namespace

void StartGame() {
  // The views and the builders have to be in place before the load at the end, which looks its
  // scene up by name.
  base::Provide<sdk::StandInViews>(std::make_shared<StandInViews>());
  Popup::Register("TipPopup", TipPopup);
  Scene::Register(kLoadScene, LoadScene);
  Scene::Register(kMainScene, MainScene);
  Scene::Load(kLoadScene);
}
