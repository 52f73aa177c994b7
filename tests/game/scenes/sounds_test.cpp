// What the player hears: a chime for each find over a quiet loop, as the two switches allow.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/graphics/audio.h"
#include "engine/storage/settings.h"
#include "tests/support/game/test_app.h"

namespace {

using engine::Audio;
using support::TestApp;
using namespace std::chrono_literals;

// The loudest sample of the next `seconds`.
float Peak(double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * Audio::kSampleRate));
  Audio::Output().Mix(out);
  float peak = 0;
  for (const float sample : out) peak = std::max(peak, std::abs(sample));
  return peak;
}

TEST(Sounds, FindsChimeOverAQuietLoopAsTheSwitchesAllow) {
  TestApp app{{.level = 4}};
  app.Player().StartLevel();
  app.Advance(1s);
  Peak(5);

  const float music = Peak(2);
  EXPECT_GT(music, 0.0F);
  EXPECT_LT(music, 0.2F);
  app.Player().Find();
  EXPECT_GT(Peak(0.5), music);

  engine::Settings::SetInt("sounds", 0);
  app.Player().Find();
  EXPECT_LT(Peak(0.5), 0.2F);

  engine::Settings::SetInt("music", 0);
  app.Frame();
  Peak(5);
  app.Player().Find();
  app.Player().Miss();
  EXPECT_EQ(Peak(1), 0.0F);
}

}  // namespace
