// Short-lived sparks that an object gives off, and the fields that pull them in. Main thread.
#pragma once

#include <vector>

#include "engine/graphics/drawable.h"

namespace engine {

// Draws the particles of the systems that name it to its object, and swallows them there.
class ParticleForceField : public Component {
 public:
  // A particle flies free for `delay` seconds and has arrived `pull` seconds later.
  ParticleForceField(float delay, float pull) : _delay(delay), _pull(pull) {}

  // How much of the way in a particle of that age has come.
  float Share(float age) const;

 private:
  float _delay;
  float _pull;
};

// Each particle draws its own value between the two.
struct Spread {
  float min = 0;
  float max = 0;
};

// Lengths are in the object's space, times in seconds of game time.
struct Emission {
  // Without one, the particles are dots.
  TexturePtr texture;
  std::vector<Color> colors{kWhite};
  int burst = 0;
  float perSecond = 0;
  Spread life{1, 1};
  Spread size{10, 10};
  // The height over the width.
  float aspect = 1;
  Spread speed;
  Spread direction{0, 360};
  Spread spin;
  float gravity = 0;
  // How fast the speed dies away, per second.
  float drag = 0;
  bool playsOnEnable = true;
};

// Particles stay where they were born when the object moves on, so a moving one leaves a trail.
class ParticleSystem : public Drawable {
 public:
  explicit ParticleSystem(Emission emission) : _emission(std::move(emission)) {}

  void Play();
  // The particles that are there live on.
  void Stop() { _playing = false; }
  std::size_t Count() const { return _particles.size(); }

  void SetExternalForce(Handle<ParticleForceField> force) { _force = std::move(force); }

  void Draw(Painter& painter) override;

 protected:
  void OnEnable() override;
  void OnLateUpdate() override;
  void OnDisable() override { _particles.clear(); }

 private:
  struct Particle {
    // From where the object was when the system last moved.
    Vec2 position;
    Vec2 velocity;
    Color color;
    float size;
    float angle;
    float spin;
    float life;
    float age = 0;
  };

  void Emit(Vec2 position);

  Emission _emission;
  std::vector<Particle> _particles;
  Handle<ParticleForceField> _force;
  Vec2 _lastPosition;
  float _due = 0;
  bool _playing = false;
};

}  // namespace engine
