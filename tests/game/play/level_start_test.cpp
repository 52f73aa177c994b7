// How each way into a level brings it on screen behind the shutter, and the loader's popups.
#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "engine/ui/image.h"
#include "framework/analytics/firebase_helper.h"
#include "game/foundation/settings_keys.h"
#include "game/play/level_loader.h"
#include "tests/support/game/test_app.h"

namespace {

using support::TestApp;

// Follows the player into a level by different routes and checks the log, the current level and
// the popups on the way. Starts counts the start lines in the log, so a test clears the log before
// each new route. The waits after a start matter as much as the start itself, since a repeated
// start or an unwanted popup may come late.
int Starts(const TestApp& app) { return app.log.Count("DoStartLevel"); }

TEST(LevelStart, EveryWayIntoALevelStartsItOnce) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  EXPECT_EQ(Starts(app), 1) << "from the menu";
  EXPECT_TRUE(app.log.Has("Уровень 5"));

  app.log.Clear();
  app.Player().Win().Next();
  // Gives a second start time to show itself; a count taken at once could miss it.
  app.Advance(3s);
  EXPECT_EQ(Starts(app), 1) << "after a win";

  app.log.Clear();
  // Three misses lose the level. TryAgain then stays at index 5, while Next further down goes on
  // to 6 without a win.
  app.Player().Miss(3);
  app.Tap("LosePopup/TryAgain");
  app.Player().WaitForLevel();
  app.Advance(3s);
  EXPECT_EQ(Starts(app), 1) << "once more";
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 5);

  app.log.Clear();
  app.Player().Miss(3);
  app.Tap("LosePopup/Next");
  app.Player().WaitForLevel();
  app.Advance(3s);
  EXPECT_EQ(Starts(app), 1) << "after a loss";
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 6);

  // Opening the list returns to index 5, which was lost and so is still the first unfinished one.
  app.Player().OpenList();
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 5) << "the first unfinished";
  app.log.Clear();
  // The list counts from one, so picking 2 starts index 1.
  app.Player().PickLevel(2).WaitForLevel();
  app.Advance(3s);
  EXPECT_EQ(Starts(app), 1) << "from the list";
  EXPECT_EQ(LevelLoader::Instance().InternalLevel(), 1);
}

TEST(LevelStart, WithThePrimaryHostDownTheFallbackServesTheLevel) {
  TestApp app{{.level = 4}};
  // The host is closed before the player starts the level, so the content has to come from the
  // fallback. The switch must be logged once, however many downloads are running, and the player
  // must see no disconnect popup.
  app.Hosts().Close(local::Host::PrimaryContent);
  app.Player().StartLevel();
  EXPECT_EQ(app.log.Count("CDN fallback link activated"), 1);
  EXPECT_FALSE(app.Shows("DisconnectPopup"));
}

TEST(LevelStart, TheShutterShowsThatTheLevelIsBeingDownloaded) {
  // Offline from the beginning, so the level cannot arrive and the shutter stays closed long
  // enough to be examined.
  TestApp app{{.level = 4, .online = false}};
  ASSERT_TRUE(app.WaitForMenu());
  app.Tap("Menu/Start");
  const auto downloading = [&] {
    const engine::Object* shutter = app.Visible("Shutter");
    if (!shutter) return false;
    // The indicator is found by its position as the shutter's second child, so reordering the
    // children changes what this test looks at.
    const engine::Object& indicator = *shutter->Children().at(1);
    const auto* image = indicator.FindInChildren<engine::Image>(true);
    // An active object is not enough: its image has to be enabled as well for the player to see
    // it.
    return indicator.ActiveSelf() && image && image->Enabled();
  };
  EXPECT_TRUE(app.RunUntil(downloading, 20s));
}

TEST(LevelStart, TheSocialOfferComesAtLevelTwentyFiveUntilDeclined) {
  {
    // The inner block ends this app before the next one is built, because the game's parts are
    // singletons that two apps would share. Index 24 is the last one before the offer.
    TestApp app{{.level = 24}};
    ASSERT_TRUE(app.WaitForMenu());
    EXPECT_FALSE(app.Shows("SocialOfferPopup"));
  }
  TestApp app{{.level = 25}};
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("SocialOfferPopup"); }, 10s));
  app.Tap("SocialOfferPopup/Decline");
  EXPECT_EQ(engine::Settings::GetInt(Keys::kSocialOfferDeclined), 1);
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  // Time for the offer to appear again, if the refusal had not survived the restart.
  app.Advance(2s);
  EXPECT_FALSE(app.Shows("SocialOfferPopup"));
}

TEST(LevelStart, TheComingSoonPopupClosesWithItsButton) {
  TestApp app{{.level = 2}};
  ASSERT_TRUE(app.WaitForMenu());
  LevelLoader::Instance().CastComigSoonPopup();
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("ComingSoonPopup"); }, 1s));
  app.Advance(1s);
  app.Screenshot("coming_soon_popup");
  app.Tap("ComingSoonPopup/Ok");
  EXPECT_TRUE(app.RunUntil([&] { return !app.Shows("ComingSoonPopup"); }, 5s));
  EXPECT_TRUE(app.WaitForMenu());
}

TEST(LevelStart, ALevelWaitsForTheAnalyticsService) {
  using Tavro::Framework::FirebaseHelper;
  // Holds the analytics service back for eight seconds, long enough for the content to arrive
  // first.
  TestApp app{{.analyticsStart = 8s}};
  bool early = false;
  ASSERT_TRUE(app.RunUntil(
      [&] {
        // Looked at on each check, and once true it stays true, so a start before the service was
        // ready is remembered to the end of the wait.
        early = early || (!FirebaseHelper::Initialized() && app.log.Has("DoStartLevel"));
        return FirebaseHelper::Initialized();
      },
      20s));
  EXPECT_FALSE(early);
  // Shows that the level was held up by the service and not by a download.
  EXPECT_TRUE(app.log.Has("json5_1_data.json загружено")) << "The content was there before";
  // One frame after the service is ready is enough for the waiting level to start, without a tap
  // from the player.
  app.Frame();
  EXPECT_EQ(app.log.Count("DoStartLevel 1"), 1);
  app.Player().WaitForLevel();
}

}  // namespace
