#pragma once
// A particle system simulated in world space on game time (or real time): emission by rate and
// by bursts, a shape to start from, start speed with a random velocity spread, gravity, lifetime,
// size and a colour over life. Drawn as camera-facing quads or as small meshes.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ComponentList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// A value picked at random in [min, max] for each particle.
struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    float Pick() const;
};

// Colour keys over 0..1, blended linearly between neighbours.
struct ColorGradient {
    std::vector<std::pair<float, Color>> keys;
    Color Evaluate(float t) const;
    static ColorGradient FadeOut(const Color& c = Color::White());
};

struct ParticleBurst {
    float time = 0;  // seconds after the cycle starts
    int count = 10;
};

enum class ParticleShape : uint8_t { Point, Sphere, Hemisphere, Cone };
enum class ParticleStopAction : uint8_t { None, Disable, Destroy };
enum class ParticleRenderMode : uint8_t { Billboard, Mesh };

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Main
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    MinMax startLifetime{1};
    MinMax startSpeed{5};
    MinMax startSize{0.2f};
    Color startColor = Color::White();
    float gravityModifier = 0;
    int maxParticles = 1000;
    // What happens once the system has stopped and its last particle has died.
    ParticleStopAction stopAction = ParticleStopAction::None;
    // Emission
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    // Shape: directions point away from the centre (Cone: around +Z within shapeAngle degrees).
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0;
    float shapeAngle = 25;
    // Extra start velocity, random in [-spread, +spread] on each world axis.
    Vec3 velocitySpread{0, 0, 0};
    // Colour over life multiplies startColor; no keys: constant.
    ColorGradient colorOverLifetime;
    // Size at the end of life relative to the start size, linear in between.
    float endSizeMultiplier = 1;
    // Rendering. Null material: plain unlit, blended; Mesh mode without a mesh draws cubes.
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;

    void Play();
    // Stops emitting; the living particles run out unless clear is set.
    void Stop(bool clear = false);
    void Clear();
    // Emits count particles now, playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float elapsed() const { return elapsed_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
        float size;
        float spin;  // mesh mode: radians about a fixed random axis
        Vec3 axis;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Appends the particles as world-space triangles (for the renderer).
    void AppendGeometry(const Vec3& cameraRight, const Vec3& cameraUp,
                        std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) const;

    static const std::vector<ParticleSystem*>& all() { return list_.items(); }

private:
    void Simulate(float dt);
    void Finish();
    bool playing_ = false;
    bool emitting_ = false;
    bool playedOnce_ = false;
    bool finished_ = false;
    float elapsed_ = 0;
    float emitCarry_ = 0;
    std::vector<Particle> particles_;
    int slot_ = -1;
    static inline RunComponentList<ParticleSystem> list_;
};

}  // namespace engine
