// Every popup, in every language and at a small and a large window: on screen whole, translated
// and readable. Also the popups and helpers that no flow of the game opens.
#include "game/scenes/level/popups.h"

#include <cmath>
#include <regex>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "engine/ui/popup.h"
#include "engine/ui/text.h"
#include "game/foundation/event_controller.h"
#include "game/play/popup_tip.h"
#include "game/play/session/health_system.h"
#include "game/play/session/lose_popups.h"
#include "game/scenes/popups.h"
#include "game/scenes/theme.h"
#include "sdk/ads/local_ads.h"
#include "tests/support/game/test_app.h"

namespace {

using engine::Popup;
using engine::Vec2;
using support::TestApp;

struct Shown {
  const char* name;
  Template content;
};

// Those shown by name are registered by the level screen; the others are made from templates.
const std::vector<Shown>& AllPopups() {
  static const std::vector<Shown> popups{
      {"SettingsPopup", SettingsPopup},
      {"ExitPopup", ExitPopup},
      {"DisconnectPopup", DisconnectPopup},
      {"ComingSoonPopup", ComingSoonPopup},
      {"SocialOfferPopup", SocialOfferPopup},
      {"TipPopup", nullptr},
      {"NoSpacePopup", NoSpacePopup},
      {"MergeServerAheadPopup", MergeServerAheadPopup},
      {"MergeDeviceAheadPopup", MergeDeviceAheadPopup},
      {"WinPopup", WinPopupTemplate},
      {"PolicyPopup", PolicyPopupTemplate},
      {LosePopup::kName, nullptr},
      {HealthOverPopup::kName, nullptr},
      {"TutorialPopup", nullptr},
  };
  return popups;
}

bool IsKey(const std::string& text) {
  static const std::regex kKey("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
  return std::regex_match(text, kKey);
}

struct Look {
  const char* locale;
  Vec2 window;
};

class EveryPopup : public testing::TestWithParam<Look> {};

TEST_P(EveryPopup, FitsTheWindowAndIsTranslatedAndReadable) {
  const Look& look = GetParam();
  TestApp app{{.level = 4}};
  app.host.locale = look.locale;
  app.host.screenSize = look.window;
  app.Restart();
  ASSERT_TRUE(app.WaitForMenu());
  const engine::Rect window{{}, look.window};

  for (const Shown& shown : AllPopups()) {
    SCOPED_TRACE(shown.name);
    Popup& popup = shown.content ? Popup::Create(shown.content) : Popup::Show(shown.name);
    if (shown.content) popup.Show();
    app.Advance(1s);
    const engine::Object& card = base::Require(app.Visible(shown.name), shown.name);
    const engine::Rect rect = base::Require(card.FindChild("Card"), "The card").WorldRect();
    EXPECT_TRUE(window.Grown(0.5F).Contains(rect.min) && window.Grown(0.5F).Contains(rect.max))
        << rect.min.x << "," << rect.min.y << " " << rect.max.x << "," << rect.max.y;
    for (const auto& text : card.FindAllInChildren<engine::Text>()) {
      EXPECT_FALSE(IsKey(text->Value())) << text->Value();
      EXPECT_GT(text->Shrinkage(), 0.7F) << text->Value();
    }
    app.Screenshot(fmt::format("popup-{0}-{1}-{2}", shown.name, std::string(look.locale, 5),
                               static_cast<int>(look.window.x)));
    popup.Hide();
    app.Advance(1s);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Popups, EveryPopup,
    testing::Values(Look{"en_US.UTF-8", {360, 640}}, Look{"ru_RU.UTF-8", {360, 640}},
                    Look{"zh_CN.UTF-8", {360, 640}}, Look{"zh_TW.UTF-8", {360, 640}},
                    Look{"en_US.UTF-8", {1600, 1380}}, Look{"ru_RU.UTF-8", {1600, 1380}},
                    Look{"zh_CN.UTF-8", {1600, 1380}}, Look{"zh_TW.UTF-8", {1600, 1380}}),
    [](const auto& info) {
      std::string locale(info.param.locale, 5);
      locale[2] = '_';
      return fmt::format("{0}_{1}", locale, static_cast<int>(info.param.window.x));
    });

// What the window shows at a point of the game's own coordinates, channel by channel.
struct Rgb {
  int red, green, blue;
};

Rgb At(const engine::Bitmap& shot, Vec2 point) {
  const engine::Pixel pixel =
      shot.Row(shot.height - 1 - static_cast<int>(point.y))[static_cast<int>(point.x)];
  return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
          static_cast<int>(pixel & 0xFF)};
}

void ExpectSame(Rgb shown, Rgb wanted, const char* what) {
  EXPECT_NEAR(shown.red, wanted.red, 2) << what;
  EXPECT_NEAR(shown.green, wanted.green, 2) << what;
  EXPECT_NEAR(shown.blue, wanted.blue, 2) << what;
}

// Behind a card shown over another, the other one is still a card: it keeps most of its light.
void ExpectACard(Rgb shown, Rgb alone, const char* what) {
  EXPECT_GT(shown.red, alone.red * 0.6) << what;
  EXPECT_GT(shown.green, alone.green * 0.6) << what;
  EXPECT_GT(shown.blue, alone.blue * 0.6) << what;
}

engine::Rect CardOf(TestApp& app, const std::string& popup) {
  return base::Require(app.Visible(popup + "/Card"), popup).WorldRect();
}

// How to play over the pause window, and the rating prompt over the win popup: the window is
// dimmed once, below the card behind, which does not turn into a dark slab.
TEST(Popups, OneOverAnotherDimTheWindowOnceAndTheCardBehindStaysACard) {
  TestApp app{{.level = 14}};
  app.host.screenSize = {540, 960};
  app.Restart();
  app.Player().StartLevel();
  app.Tap("Header/Pause");
  app.Advance(1s);
  const engine::Bitmap pause = app.Screenshot();
  app.Tap("SettingsPopup/Tutorial");
  app.Advance(1s);
  const engine::Bitmap stacked = app.Screenshot("stack-tutorial-over-pause");

  const engine::Rect behind = CardOf(app, "SettingsPopup");
  // Left of the badge that stands on the front card's top edge.
  const engine::Rect front = CardOf(app, "TutorialPopup");
  ASSERT_GT(behind.max.y - front.max.y, 8);
  const Vec2 onTheCardBehind{behind.min.x + 40, (behind.max.y + front.max.y) / 2};
  const engine::Rect picture = base::Require(app.Visible("Picture1"), "The picture").WorldRect();
  const Vec2 onTheScreen{(picture.min.x + behind.min.x) / 2, picture.Center().y};
  ExpectSame(At(stacked, onTheScreen), At(pause, onTheScreen), "the screen");
  ExpectACard(At(stacked, onTheCardBehind), At(pause, onTheCardBehind), "the pause window");

  app.Tap("TutorialPopup/Ok");
  app.Tap("SettingsPopup/Play");
  app.Advance(1s);
  app.Player().Find(app.Player().ZonesLeft());
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("RatingPopup/Cancel"); }, 10s));
  app.Advance(1s);
  const engine::Bitmap rating = app.Screenshot("stack-rating-over-win");
  const engine::Rect win = CardOf(app, "WinPopup");
  const engine::Rect prompt = CardOf(app, "RatingPopup");
  app.Tap("RatingPopup/Cancel");
  app.Advance(1s);
  const engine::Bitmap alone = app.Screenshot();

  ASSERT_GT(prompt.min.y - win.min.y, 8);
  const Vec2 onTheWinCard{win.min.x + 40, (win.min.y + prompt.min.y) / 2};
  ExpectACard(At(rating, onTheWinCard), At(alone, onTheWinCard), "the win popup");
  // Its own sky is behind the win popup, and one shade over it.
  const Vec2 onTheSky{4, 4};
  const Rgb sky = At(alone, onTheSky);
  const Rgb shaded = At(rating, onTheSky);
  const auto once = [](int under, float over) {
    return static_cast<int>(std::lround(under * (1 - theme::kDim.a) + over * 255 * theme::kDim.a));
  };
  ExpectSame(
      shaded,
      {once(sky.red, theme::kDim.r), once(sky.green, theme::kDim.g), once(sky.blue, theme::kDim.b)},
      "the sky");
}

// The tip popup stays while the market is open, and the reward closes it in any case.
TEST(Popups, TheTipPopupClosesOnARewardUnlessTheMarketIsOpen) {
  TestApp app{{.level = 4}};
  ASSERT_TRUE(app.WaitForMenu());
  Popup::Show("TipPopup");
  app.Advance(1s);
  EventController::Invoke(EventMessage::OnMarketOpened);
  EventController::Invoke(EventMessage::OnAdCurrencySuccess);
  app.Advance(1s);
  EXPECT_TRUE(app.Shows("TipPopup"));
  EventController::Invoke(EventMessage::OnMarketCurrencyGet);
  app.Advance(1s);
  EXPECT_FALSE(app.Shows("TipPopup"));
}

// Refusing the offer of lives leads to the lose popup.
TEST(Popups, RefusingTheLowHealthOfferShowsTheLosePopup) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  Popup::Show(HealthOverPopup::kName);
  app.Advance(1s);
  EXPECT_FALSE(app.TextOf("LowHealthPopup/Countdown").empty());
  app.Tap("LowHealthPopup/Refuse");
  EXPECT_TRUE(app.RunUntil([&] { return app.Shows("LosePopup"); }, 2s));
  EXPECT_FALSE(app.Shows("LowHealthPopup"));
}

// Left alone, the offer counts down and plays the video; watching it gives back every life.
TEST(Popups, TheLowHealthOfferPlaysTheVideoByItselfAndItRestoresTheLives) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel().Miss(2);
  app.Advance(sdk::LocalAdMediation::kLoadTime);
  Popup::Show(HealthOverPopup::kName);
  app.Advance(2500ms);
  EXPECT_EQ(app.TextOf("LowHealthPopup/Countdown"), "3");
  EXPECT_FALSE(app.Shows("AdPlaceholder"));
  app.Advance(3s);
  ASSERT_TRUE(app.RunUntil([&] { return app.Shows("AdPlaceholder"); }, 2s));
  app.Advance(5s);
  app.Tap("AdPlaceholder/Close");
  EXPECT_TRUE(app.RunUntil([&] { return !app.Shows("LowHealthPopup"); }, 2s));
  EXPECT_EQ(HealthSystem::Instance()->CurrentHealth(), HealthSystem::MaxHealth);
}

}  // namespace
