#pragma once
// A loaded scene: a named set of root objects. Scenes are created and destroyed by the world;
// the scene service loads and unloads them by name.
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    // Root objects of this scene, in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    friend class GameObject;
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    std::string name_;
    int handle_;
    bool loaded_ = true;
    bool building_ = false;  // objects created while building wake up together when it ends
};

}  // namespace engine
