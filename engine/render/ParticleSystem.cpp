/*
 * Emits, moves and retires particles, and turns them into triangles on request. Play arms the
 * emitter; each Update then releases bursts and a steady stream through Emit, ages the particles
 * in Simulate, and calls Finish when emission is over and the last particle has gone.
 * AppendGeometry reads the particles without changing them. Particles keep their own position and
 * velocity, so moving the object affects only later emissions.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// Draws points in a cube until one lies in the unit ball; about half do. The lower bound avoids
// dividing by a length near zero, and after 16 misses the result is up.
Vec3 RandomUnit() {
    // Rejection keeps the directions uniform.
    for (int i = 0; i < 16; ++i) {
        Vec3 v(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        float l2 = glm::dot(v, v);
        if (l2 > 1e-4f && l2 <= 1) return v / std::sqrt(l2);
    }
    return {0, 1, 0};
}

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Accepts the limits in either order; equal ones return without drawing a random number.
float MinMax::Pick() const {
    return min == max ? min : Random::Range(std::min(min, max), std::max(min, max));
}

// Keys must be in ascending order, as the first one at or after t ends the segment. Between keys
// at 0.2 and 0.6, t = 0.3 gives f = 0.25; outside the keys the nearest end colour holds.
Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float f = span > 1e-6f ? (t - keys[i - 1].first) / span : 1.0f;
            return Lerp(keys[i - 1].second, keys[i].second, f);
        }
    }
    return keys.back().second;
}

ColorGradient ColorGradient::FadeOut(const Color& c) {
    return {{{0.0f, c}, {1.0f, Color(c.r, c.g, c.b, 0)}}};
}

ParticleSystem::ParticleSystem() {
    SetTicks(kTickUpdate);
}

ParticleSystem::~ParticleSystem() {
    list_.Remove(slot_);
}

void ParticleSystem::OnEnable() {
    list_.Add(this, slot_);
    // playedOnce_ keeps a later re-enable from starting the effect again.
    if (playOnAwake && !playedOnce_) Play();
}

void ParticleSystem::OnDisable() {
    list_.Remove(slot_);
}

void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    playedOnce_ = true;
    finished_ = false;
    emitCarry_ = 0;
    // A burst at time 0 goes out on the first update after Play.
    elapsed_ = -1e-6f;
}

// Without clear, live particles finish their lives in Update, and the stop action runs after the
// last one.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const Transform* t = transform();
    const Vec3 origin = t->position();
    const Quat rot = t->rotation();
    // shapeAngle is measured from the axis to the edge: 60 lets z range from 0.5 to 1, and 180
    // covers the whole sphere.
    const float coneCos = std::cos(glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)));
    // A full system drops the rest of the request; a negative maxParticles counts as 0.
    for (int i = 0; i < count && int(particles_.size()) < std::max(maxParticles, 0); ++i) {
        Vec3 dir;
        switch (shape) {
            case ParticleShape::Point:
            case ParticleShape::Cone: {
                // Uniform over the spherical cap around +Z.
                float z = Random::Range(coneCos, 1.0f);
                float a = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
                float r = std::sqrt(std::max(0.0f, 1 - z * z));
                dir = rot * Vec3(r * std::cos(a), r * std::sin(a), z);
                if (shape == ParticleShape::Point) dir = rot * kForward;
                break;
            }
            case ParticleShape::Hemisphere: {
                Vec3 d = RandomUnit();
                d.y = std::abs(d.y);
                dir = rot * d;
                break;
            }
            case ParticleShape::Sphere:
            default:
                dir = RandomUnit();
                break;
        }
        Particle p;
        p.position = origin + dir * (shapeRadius * Random::Value());
        p.velocity =
            dir * startSpeed.Pick() + Vec3(Random::Range(-velocitySpread.x, velocitySpread.x),
                                           Random::Range(-velocitySpread.y, velocitySpread.y),
                                           Random::Range(-velocitySpread.z, velocitySpread.z));
        p.age = 0;
        // The floor keeps the divisions by lifetime in ColorOf and SizeOf valid.
        p.lifetime = std::max(startLifetime.Pick(), 1e-3f);
        p.size = startSize.Pick();
        p.spin = Random::Range(0.0f, 6.2831853f);
        p.axis = RandomUnit();
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (dt < 0) dt = 0;
    if (playing_ && emitting_) {
        const float cycle = std::max(duration, 1e-3f);
        float from = elapsed_, remaining = dt;
        // Walks the frame's span cycle by cycle so that bursts inside it fire exactly once.
        for (int guard = 0; guard < 1000; ++guard) {
            // With a duration of 1, a looping frame of 0.5 starting at 0.75 covers 0.75 to 1, then
            // wraps and covers the remaining 0.25.
            float to = std::min(from + remaining, cycle);
            for (const ParticleBurst& b : bursts)
                if (b.time > from && b.time <= to) Emit(b.count);
            // The fraction carries over to later frames: rate 10 over 0.25 gives 2.5, so 2 go out
            // and 0.5 waits. The max keeps the tiny negative start from adding to it.
            emitCarry_ += rateOverTime * (to - std::max(from, 0.0f));
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= float(n);
            if (n > 0) Emit(n);
            remaining -= to - from;
            elapsed_ = to;
            if (to < cycle) break;
            if (!looping) {
                emitting_ = false;
                break;
            }
            // Just below 0, so that a burst at time 0 passes the b.time > from test again in the
            // new cycle.
            from = -1e-6f;
            elapsed_ = from;
            if (remaining <= 0) break;
        }
    }
    Simulate(dt);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    // Comes last because the stop action may disable or destroy the object; finished_ limits it to
    // one run per Play.
    if (!playing_ && playedOnce_ && particles_.empty() && !finished_) Finish();
}

void ParticleSystem::Simulate(float dt) {
    const Vec3 g(0, -kGravity * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.age += dt;
        p.spin += dt * 3.0f;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Finish() {
    finished_ = true;
    switch (stopAction) {
        case ParticleStopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Destroy(gameObject());
            break;
        case ParticleStopAction::None:
            break;
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return colorOverLifetime.keys.empty() ? startColor
                                          : Mul(startColor, colorOverLifetime.Evaluate(t));
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Linear in age: size 2 with a multiplier of 0.5 is 1.5 at half life.
    return p.size * (1 + (endSizeMultiplier - 1) * t);
}

void ParticleSystem::AppendGeometry(const Vec3& right, const Vec3& up,
                                    std::vector<Vertex>& vertices,
                                    std::vector<uint32_t>& indices) const {
    if (renderMode == ParticleRenderMode::Mesh) {
        static const std::shared_ptr<Mesh> cube = Mesh::Box();
        const Mesh& m = mesh ? *mesh : *cube;
        for (const Particle& p : particles_) {
            // Indices are offset by what the buffer already holds, so several systems can append
            // to the same arrays.
            const auto base = static_cast<uint32_t>(vertices.size());
            float s = SizeOf(p);
            Quat q = glm::angleAxis(p.spin, p.axis);
            uint32_t c = PackColor(ColorOf(p));
            for (const Vertex& v : m.vertices()) {
                Color vc = UnpackColor(v.color);
                Color pc = UnpackColor(c);
                vertices.push_back({p.position + q * (v.position * s), q * v.normal, v.uv,
                                    PackColor(Mul(vc, pc))});
            }
            for (uint32_t i : m.indices()) indices.push_back(base + i);
        }
        return;
    }
    for (const Particle& p : particles_) {
        const auto base = static_cast<uint32_t>(vertices.size());
        float h = SizeOf(p) * 0.5f;
        Vec3 r = right * h, u = up * h;
        // With right = +X and up = +Y this is -Z, towards a camera looking along +Z.
        Vec3 n = glm::cross(up, right);
        uint32_t c = PackColor(ColorOf(p));
        vertices.push_back({p.position - r - u, n, {0, 0}, c});
        vertices.push_back({p.position + r - u, n, {1, 0}, c});
        vertices.push_back({p.position + r + u, n, {1, 1}, c});
        vertices.push_back({p.position - r + u, n, {0, 1}, c});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace engine
