#pragma once
// A template: a named recipe that builds an object tree. Instantiating it creates the root at a
// pose under a parent, runs the recipe, and only then wakes the tree up, so that the recipe's
// settings are in place before any Awake or OnEnable runs.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    using Recipe = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Recipe recipe);

    const std::string& name() const { return name_; }
    explicit operator bool() const { return recipe_ != nullptr; }

    GameObject* Instantiate(Transform* parent = nullptr) const;
    // World position and rotation.
    GameObject* Instantiate(const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr) const;

    // The resources registry of templates by name.
    static void Register(const Template& t);
    static Template Find(std::string_view name);
    static void ClearRegistry();

private:
    std::string name_;
    std::shared_ptr<const Recipe> recipe_;
};

}  // namespace engine
