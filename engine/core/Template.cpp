#include "engine/core/Template.h"

#include <map>

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
std::map<std::string, Template, std::less<>>& Registry() {
    static std::map<std::string, Template, std::less<>> r;
    return r;
}
}  // namespace

Template::Template(std::string name, Recipe recipe)
    : name_(std::move(name)), recipe_(std::make_shared<const Recipe>(std::move(recipe))) {}

GameObject* Template::Instantiate(Transform* parent) const {
    return Instantiate(Vec3(0), Quat(1, 0, 0, 0), parent);
}

GameObject* Template::Instantiate(const Vec3& position, const Quat& rotation,
                                  Transform* parent) const {
    if (!recipe_) {
        Log::Error("Instantiate: empty template");
        return nullptr;
    }
    World& w = World::Get();
    // The root is held asleep while the recipe runs, then the whole tree wakes together.
    GameObject* root = w.CreateObject(name_, parent, /*held=*/true);
    root->transform()->SetPositionAndRotation(position, rotation);
    // The recipe or a waking hook may destroy the root at once.
    Weak<GameObject> alive(root);
    (*recipe_)(*root);
    if (alive) w.Release(root);
    return alive.get();
}

void Template::Register(const Template& t) {
    Registry()[t.name()] = t;
}

Template Template::Find(std::string_view name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Warning("Template not found: " + std::string(name));
        return {};
    }
    return it->second;
}

void Template::ClearRegistry() {
    Registry().clear();
}

}  // namespace engine
