/*
 * Emits particles in a burst and at a steady rate, moves them after the regular updates and draws
 * them as boxes or textures. Positions are relative to the owner, so its movement is subtracted in
 * every step. A force field does not touch the simulated motion: it only blends the drawn position
 * towards itself and ends a particle's life on arrival.
 */
#include "engine/graphics/particles.h"

#include <algorithm>
#include <cmath>

#include "base/runtime.h"
#include "engine/graphics/tween.h"
#include "engine/scene/game_time.h"

namespace engine {
namespace {

// A long frame is not made up for with a flood of particles.
constexpr float kLongestStep = 0.1F;

float Pick(Spread spread) { return base::Rng().Range(spread.min, spread.max); }

}  // namespace

// With delay 0.5 and pull 1, age 1 is half the way before easing.
float ParticleForceField::Share(float age) const {
  return Eased(Ease::InOut, (age - _delay) / _pull);
}

void ParticleSystem::OnEnable() {
  if (_emission.playsOnEnable) Play();
}

void ParticleSystem::Play() {
  _playing = _emission.perSecond > 0;
  // Movement is not tracked while the system is idle, so without this the first step would count
  // the whole way since then.
  _lastPosition = Owner().LocalPosition();
  for (int i = 0; i < _emission.burst; ++i) Emit({});
}

void ParticleSystem::Emit(Vec2 position) {
  // There must be at least one colour to pick from.
  const int color = base::Rng().Range(0, static_cast<int>(_emission.colors.size()));
  _particles.push_back({.position = position,
                        .velocity = Direction(Pick(_emission.direction)) * Pick(_emission.speed),
                        .color = _emission.colors.at(color),
                        .size = Pick(_emission.size),
                        .angle = Pick({0, 360}),
                        .spin = Pick(_emission.spin),
                        .life = Pick(_emission.life)});
}

void ParticleSystem::OnLateUpdate() {
  if (!_playing && _particles.empty()) return;
  const float step = std::min(Time::DeltaTime(), kLongestStep);
  const Vec2 here = Owner().LocalPosition();
  const Vec2 moved = here - std::exchange(_lastPosition, here);
  // The exponential makes two half steps slow a particle as much as one whole step, so drag does
  // not depend on the frame rate.
  const float slowing = std::exp(-_emission.drag * step);
  for (Particle& particle : _particles) {
    // Age takes the full frame time and motion the capped step, so particles still expire on time
    // after a long frame.
    particle.age += Time::DeltaTime();
    particle.velocity = particle.velocity * slowing - Vec2{0, _emission.gravity * step};
    particle.position += particle.velocity * step - moved;
    particle.angle += particle.spin * step;
  }
  std::erase_if(_particles, [this](const Particle& particle) {
    return particle.age >= particle.life || (_force && _force->Share(particle.age) >= 1);
  });
  if (!_playing) return;
  // The fraction carries over: 50 per second and a step of 0.03 make 1.5, so one is emitted and
  // 0.5 stays due. Each is born at a random point between the owner's last place and its present
  // one, which closes gaps in a fast trail.
  for (_due += _emission.perSecond * step; _due >= 1; --_due) Emit(-moved * Pick({0, 1}));
}

void ParticleSystem::Draw(Painter& painter) {
  if (_particles.empty()) return;
  // The field's place is brought into the owner's space, where the particles are drawn.
  const Vec2 sink =
      _force ? Owner().ToWorld().Inverse().Point(_force->Owner().WorldPosition()) : Vec2{};
  for (const Particle& particle : _particles) {
    // The small ones trail behind, which strings a burst out on its way to the field.
    const float lag = 2 - particle.size / _emission.size.max;
    // At a largest size of 10, a particle of size 5 has lag 1.5 and exponent 2.25, so a share of
    // 0.5 becomes about 0.21. A share of 1 stays 1 for every size.
    const float pulled = _force ? std::pow(_force->Share(particle.age), lag * lag) : 0;
    const float left = 1 - Eased(Ease::In, particle.age / particle.life);
    const Rect rect = Rect::Around({}, Vec2{1, _emission.aspect} * particle.size * left);
    // A dot is round, and looks the same however it is turned.
    const bool round = !_emission.texture && _emission.aspect == 1;
    const Transform place =
        Transform::Of(Lerp(particle.position, sink, pulled), {1, 1}, round ? 0 : particle.angle);
    if (_emission.texture) {
      painter.DrawTexture(*_emission.texture, rect, particle.color, 0, place);
    } else {
      painter.DrawBox(rect, {.color = particle.color, .radius = particle.size}, place);
    }
  }
}

}  // namespace engine
