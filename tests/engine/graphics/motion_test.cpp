/*
 * Checks motion and sound by their visible results. The animation, tween and particle tests build
 * objects in a TestEngine, advance it by a set time and read positions or counts. The audio tests
 * need no engine: they queue samples in an Audio and pull them out with Mix, which makes the
 * output exact.
 */
#include <array>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/graphics/animator.h"
#include "engine/graphics/audio.h"
#include "engine/graphics/particles.h"
#include "engine/scene/game_time.h"
#include "engine/scene/scene.h"
#include "engine/sdl/speaker.h"
#include "tests/support/engine/test_engine.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using support::TestEngine;

TEST(Animator, PosesInGameTimeAndRaisesEachEventOncePerPlay) {
  TestEngine engine;
  Object& object = Scene::Create("Object");
  Object& arm = object.AddChild("Arm");
  int ends = 0;
  object.Add<Animator>(
      Animation{.tracks = {{"Arm", Property::X, {{0, 10}, {1, 110, Ease::Linear}}}},
                .events = {{1, [&](Object&) { ++ends; }}}});
  EXPECT_EQ(arm.Position().x, 10);
  // At half speed one real second is 0.5 s on the track, so x is 10 + 0.5 * 100 = 60. The next
  // five seconds run past the last key, where x holds at 110.
  Time::SetScale(0.5F);
  engine.Advance(1s);
  EXPECT_NEAR(arm.Position().x, 60, 0.01);
  engine.Advance(5s);
  EXPECT_EQ(arm.Position().x, 110);
  EXPECT_EQ(ends, 1);

  // Reactivation replays from the first key at once, before a frame runs, and arms the event
  // again.
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(arm.Position().x, 10);
  engine.Advance(5s);
  EXPECT_EQ(ends, 2);
}

Routine Walk(Handle<Object> walker) {
  float headStart = 0;
  for (int x = 1; x <= 1000; ++x) {
    // Each move returns the time it did not use, and the next one starts with it. Without that a 3
    // ms move would cost a whole frame; with it 900 ms cover 300 moves.
    headStart = co_await MoveTo(walker, {static_cast<float>(x), 0}, 0.003F, headStart);
  }
}

TEST(Tween, AChainOfMovesShorterThanAFrameKeepsItsSpeed) {
  TestEngine engine;
  Object& walker = Scene::Create("Walker");
  base::Spawn(Walk(walker));
  engine.Advance(900ms);
  EXPECT_NEAR(walker.Position().x, 300, 1);
}

TEST(Particles, AForceFieldSwallowsABurstBeforeItsLifeEnds) {
  TestEngine engine;
  const Emission burst{.burst = 12, .life = {5, 5}, .speed = {50, 100}};
  auto& free = Scene::Create("Free").Add<ParticleSystem>(burst);
  auto& pulled = Scene::Create("Pulled").Add<ParticleSystem>(burst);
  pulled.SetExternalForce(Scene::Create("Field").Add<ParticleForceField>(0.2F, 0.5F));
  engine.Advance(1s);
  EXPECT_EQ(free.Count(), 12U);
  EXPECT_EQ(pulled.Count(), 0U);
}

TEST(Audio, SoundsPlayOnceOverTheLoopAndNeverOverdrive) {
  Audio audio;
  audio.SetLoop(std::make_shared<std::vector<float>>(std::vector{0.25F, -0.25F}));
  audio.Play(std::make_shared<std::vector<float>>(std::vector{1.0F, 0.5F, 0.5F}));
  std::array<float, 5> out{};
  audio.Mix(out);
  // The loop repeats under the sound: 0.25 + 1.0 is clipped to 1.0, then -0.25 + 0.5 gives 0.25
  // and 0.25 + 0.5 gives 0.75. After that the loop is alone.
  EXPECT_EQ(out, (std::array{1.0F, 0.25F, 0.75F, -0.25F, 0.25F}));
}

TEST(Audio, WithNoSoundDeviceTheGameRunsSilent) {
  const support::LogCapture log;
  setenv("SDL_AUDIODRIVER", "none-here", 1);
  Audio audio;
  {
    const Speaker speaker(audio);
    audio.Play(std::make_shared<std::vector<float>>(std::vector{1.0F}));
  }
  // The variable belongs to the whole process, so it must not stay set for later tests.
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(log.Has("runs silent"));
  std::array<float, 1> out{};
  audio.Mix(out);
  // The sample is still queued, since no device took it while the speaker existed.
  EXPECT_EQ(out[0], 1.0F);
}

}  // namespace
}  // namespace engine
