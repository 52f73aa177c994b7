/*
 * Plays a level through the game's own popups and buttons. WinLevel clears offers and the
 * tutorial, finds what is left and stops at the win popup; GoOn then answers the rating prompt and
 * takes next, so callers alternate the two. A win popup that never shows or a rating prompt that
 * never closes throws, while the other waits here simply run out and the walk goes on.
 */
#include "tests/journeys/journey.h"

#include <cstdlib>
#include <stdexcept>

#include <fmt/core.h>

#include "base/text.h"
#include "engine/ui/touchable.h"
#include "game/play/session/level_controller.h"
#include "game/play/session/tutorial_logic.h"

namespace journeys {
namespace {

using namespace std::chrono_literals;

bool InTutorial() {
  const auto* tutorial = Scene::Find<TutorialLogic>();
  return tutorial && (tutorial->InTap() || tutorial->InTutorial());
}

}  // namespace

int JourneyLength(int usual) {
  const char* given = std::getenv("LOOKALIKE_LENGTH");
  const int length = base::ParseInteger<int>(given ? given : "").value_or(usual);
  fmt::print("LOOKALIKE_LENGTH={}\n", length);
  return length;
}

std::mt19937_64 JourneyRandom(std::uint64_t usual) {
  return std::mt19937_64(support::TestSeed(usual));
}

bool DismissRating(support::TestApp& app) {
  if (!app.Shows("RatingPopup/Cancel")) return false;
  // A tap while the prompt still opens is not taken: the player taps again.
  for (int tap = 0; tap < 3; ++tap) {
    // Three taps with up to 2 s each, so about 6 s before it gives up.
    app.Tap("RatingPopup/Cancel");
    if (app.RunUntil([&] { return !app.Shows("RatingPopup"); }, 2s)) return true;
  }
  throw std::runtime_error("The rating prompt does not close");
}

void DeclineOffers(support::TestApp& app) {
  const auto settled = [&] {
    const auto* controller = Scene::Find<LevelController>();
    return app.Shows("SocialOfferPopup/Decline") || support::Reachable("Menu/Start").has_value() ||
           (controller && controller->InLevel());
  };
  // The result is ignored: after 120 s without any of the three, the caller goes on and meets the
  // problem itself.
  app.RunUntil(settled, 120s);
  if (app.Shows("SocialOfferPopup/Decline")) app.Tap("SocialOfferPopup/Decline");
}

base::Duration WinLevel(support::TestApp& app, Play play) {
  support::Player& player = app.Player();
  DeclineOffers(app);
  player.StartLevel();
  if (app.Shows("TutorialPopup/Ok")) {
    app.Tap("TutorialPopup/Ok");
    player.WaitForLevel();
  }
  // The tutorial points at the first difference, then at the hint.
  if (app.Shows("TutorialTap")) app.Tap("TutorialTap/Second");
  if (InTutorial() && app.RunUntil([&] { return app.Shows("TutorialHint/UseHint"); }, 5s)) {
    app.Tap("TutorialHint/UseHint");
    app.Advance(2s);
  }
  // Misses and the hint come before the finds, since the last find ends the level.
  if (play.misses > 0) player.Miss(play.misses);
  if (play.hint && player.ZonesLeft() > 0) {
    app.Tap("Hint");
    app.Advance(2s);
  }
  // The rating prompt may come up over the win popup.
  while (player.ZonesLeft() > 0) player.Find();
  const base::Duration won = app.clock.Now();
  const auto shown = [&] { return app.Shows("WinPopup") || app.Shows("RatingPopup"); };
  if (!app.RunUntil(shown, 10s)) throw std::runtime_error("The win popup does not show");
  // Called before the wait for taps, so the caller hears of the win at its earliest.
  if (play.winPopupShown) play.winPopupShown();
  const auto takesTaps = [&] {
    return app.Shows("RatingPopup/Cancel") || support::Reachable("WinPopup/Next").has_value();
  };
  if (!app.RunUntil(takesTaps, 10s)) throw std::runtime_error("The win popup does not show");
  // Taken before the extra second below, which would otherwise count as waiting.
  const base::Duration waited = app.clock.Now() - won;
  // The prompt may come late or not at all, so running out of time is no failure.
  app.RunUntil([&] { return app.Shows("RatingPopup/Cancel"); }, 1s);
  return waited;
}

base::Duration GoOn(support::TestApp& app) {
  DismissRating(app);
  // Read after the rating prompt is gone, so that answering it is not counted.
  const base::Duration tapped = app.clock.Now();
  app.Player().Next();
  return app.clock.Now() - tapped;
}

}  // namespace journeys
