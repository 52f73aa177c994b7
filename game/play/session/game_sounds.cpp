/*
 * Synthesises every effect and the background loop from lists of notes, then plays them when game
 * events arrive. OnStart begins the synthesis on a worker through Load and subscribes to buttons,
 * finds, misses, lost health and the level's own events. Those handlers all go through Play, which
 * reads the sound setting at each call, while OnUpdate keeps the music loop in step with its own
 * setting. The count of finds picks the pitch of the next find and goes back to zero when a level
 * starts.
 */
#include "game/play/session/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/ui/game_events.h"
#include "game/foundation/settings_keys.h"
#include "game/play/session/health_system.h"
#include "game/play/session/level_controller.h"

using engine::Audio;
using engine::Sound;

namespace {

constexpr double kRate = Audio::kSampleRate;

struct Note {
  double start;
  // Semitones above middle C.
  int pitch;
  // Until it has died away.
  double length;
  // Peak of the main tone, as a fraction of full scale; Render adds quieter overtones on top of
  // it.
  double loudness;
};

std::size_t Samples(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// A fading sine with a soft onset. What runs over the end wraps round, so a loop has no seam.
void AddTone(std::vector<float>& out, double start, double hertz, double length, double loudness) {
  constexpr double kOnset = 0.005 * kRate;
  const double turn = 2 * std::numbers::pi * hertz / kRate;
  // The factor for one sample, chosen so that the tone has sunk to 0.002 of its loudness after
  // `length` seconds.
  const double fade = std::pow(0.002, 1 / (length * kRate));
  // Each sample follows from the two before it, as next = 2 * fade * cos(turn) * now - fade * fade
  // * before, which saves a sine and a power for each sample.
  const double pull = 2 * fade * std::cos(turn);
  double before = 0;
  double now = loudness * std::sin(turn);
  const std::size_t first = Samples(start);
  const std::size_t count = Samples(length);
  for (std::size_t i = 0; i < count; ++i) {
    // Rises from 0 to 1 over the first 5 ms, since a tone that starts at full strength would
    // click.
    const double onset = static_cast<double>(i) / kOnset;
    out[(first + i) % out.size()] += static_cast<float>(onset < 1 ? now * onset : now);
    const double next = pull * now - fade * fade * before;
    before = now;
    now = next;
  }
}

// On something like a music box.
Sound Render(double seconds, const std::vector<Note>& notes) {
  std::vector<float> samples(Samples(seconds));
  for (const auto& [start, pitch, length, loudness] : notes) {
    // Twelve semitones double the frequency, so pitch 12 gives 523.26 Hz.
    const double hertz = 261.63 * std::exp2(pitch / 12.0);
    AddTone(samples, start, hertz, length, loudness);
    // The overtones, one and two octaves up, are quieter and die away sooner, which leaves a
    // bright attack and a plain tail.
    AddTone(samples, start, hertz * 2, length / 2, loudness / 4);
    AddTone(samples, start, hertz * 4, length / 8, loudness / 8);
  }
  return std::make_shared<std::vector<float>>(std::move(samples));
}

Sound Arpeggio(const std::vector<int>& pitches, double gap, double length, double loudness) {
  std::vector<Note> notes;
  double start = 0;
  for (const int pitch : pitches) {
    notes.push_back({start, pitch, length, loudness});
    start += gap;
  }
  // `start` is now one gap past the last note, so no tail wraps round: two notes with a gap of
  // 0.09 and a length of 0.3 get 0.48 s, and the last one ends at 0.39 s.
  return Render(start + length, notes);
}

Sound Lullaby() {
  constexpr double kBeat = 0.75;
  // Must stay outside the pitches used in the tunes.
  constexpr int kRest = -100;
  struct Bar {
    std::array<int, 3> chord;
    std::array<int, 4> tune;
  };
  static constexpr Bar kBars[] = {
      {{-12, -5, 4}, {16, kRest, 19, 14}},   {{-15, -8, 0}, {12, kRest, kRest, 9}},
      {{-19, -12, -3}, {12, 14, 16, kRest}}, {{-17, -10, -1}, {14, kRest, kRest, kRest}},
      {{-12, -5, 4}, {16, kRest, 19, 21}},   {{-15, -8, 0}, {19, kRest, 16, kRest}},
      {{-19, -12, -3}, {14, 12, 9, kRest}},  {{-17, -10, -1}, {7, kRest, 14, kRest}},
  };
  std::vector<Note> notes;
  double time = 0;
  for (const auto& [chord, tune] : kBars) {
    for (std::size_t beat = 0; beat < tune.size(); ++beat, time += kBeat) {
      // The chord is broken over the first three beats, and the fourth has no chord note.
      if (beat < chord.size()) notes.push_back({time, chord[beat], 3, 0.04});
      if (tune[beat] != kRest) notes.push_back({time, tune[beat], 2, 0.035});
    }
  }
  // Eight bars of four beats make 24 s. The last chord note starts at 22.5 s and lasts 3 s, so its
  // final 1.5 s sound over the start of the loop.
  return Render(time, notes);
}

// A setting that was never stored counts as on.
bool IsOn(const char* setting) { return Settings::GetInt(setting, 1) != 0; }

}  // namespace

// Runs on a worker, so it must stay free of the component's members and of anything else that
// belongs to the main thread.
GameSounds::Bank GameSounds::Compose() {
  Bank bank{.press = Arpeggio({12}, 0, 0.09, 0.16),
            .miss = Arpeggio({-6, -11}, 0.09, 0.3, 0.3),
            .hint = Arpeggio({19, 21, 24, 28, 31}, 0.05, 0.5, 0.1),
            .win = Arpeggio({12, 16, 19, 24, 19, 24, 28}, 0.11, 1.1, 0.17),
            .loss = Arpeggio({7, 3, 0, -5}, 0.2, 0.9, 0.2),
            .music = Lullaby()};
  // Needs no more pitches than `finds` has places, because the transform below writes without a
  // check.
  constexpr std::array kScale{7, 9, 12, 14, 16, 19, 21, 24};
  std::ranges::transform(kScale, bank.finds.begin(),
                         [](int pitch) { return Arpeggio({pitch, pitch + 7}, 0.07, 0.6, 0.2); });
  return bank;
}

void GameSounds::OnStart() {
  StartRoutine(Load());
  engine::Button::AnyPressed() += {this, [this] { Play(_bank.press); }};
  engine::GameEvents::Listen("OnFindClick", this, &GameSounds::OnFind);
  engine::GameEvents::Listen("OnMissClick", this, &GameSounds::OnMiss);
  HealthSystem::OnLowHealth() += {this, [this] { Play(_bank.loss); }};
  LevelController& level = LevelController::Instance();
  level.OnLevelStarted += {this, [this] { _finds = 0; }};
  level.OnHintSet += {this, [this](int) { Play(_bank.hint); }};
  level.OnLevelComplete += {this, [this] { Play(_bank.win); }};
}

// Until the worker is done the bank holds empty sounds, and OnUpdate passes on an empty loop.
Routine GameSounds::Load() { _bank = co_await base::OnWorker(&GameSounds::Compose); }

// Set on every update, so a change of the setting or the end of Load takes effect without an
// event.
void GameSounds::OnUpdate() { Audio::Output().SetLoop(IsOn(Keys::kMusic) ? _bank.music : nullptr); }

void GameSounds::OnDisable() { Audio::Output().SetLoop(nullptr); }

// The first find takes index 0, and from the eighth on the highest sound repeats.
void GameSounds::OnFind() { Play(_bank.finds[std::min(_finds++, _bank.finds.size() - 1)]); }

void GameSounds::Play(const Sound& sound) {
  if (IsOn(Keys::kSounds)) Audio::Output().Play(sound);
}
