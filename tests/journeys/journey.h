// What the journeys share: how long a journey runs, and a player who plays a level the way a
// person would, popups included. Main thread, as the game.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string_view>

#include "base/clock.h"
#include "tests/support/game/test_app.h"

namespace journeys {

// The length of a journey: LOOKALIKE_LENGTH from the environment, or `usual`. It is printed, as
// the seed is, so that a long run can be repeated.
int JourneyLength(int usual);

// A random source for a journey, from LOOKALIKE_SEED or `usual`.
std::mt19937_64 JourneyRandom(std::uint64_t usual = 1);

// What a player does on the way through one level.
struct Play {
  int misses = 0;
  bool hint = false;
  // Called in the frame in which the win popup first shows.
  std::function<void()> winPopupShown;
};

// From the menu or a level's start, through the tutorial when it shows, to the win popup and the
// rating prompt, if that comes up over it. Throws when the game gets stuck. Gives how long the
// player waited on the game's clock, from the find that won the level until the win popup's next
// or the rating prompt took taps.
base::Duration WinLevel(support::TestApp& app, Play play = {});
// Waits until the menu or a level shows, and declines the social login if it is offered.
void DeclineOffers(support::TestApp& app);
// Takes the win popup's next, answering the rating prompt when it is in the way. Gives how long
// the player waited on the game's clock, from the tap on next until the next level took taps.
base::Duration GoOn(support::TestApp& app);
// Answers the rating prompt if it is up; true when it was.
bool DismissRating(support::TestApp& app);

}  // namespace journeys
