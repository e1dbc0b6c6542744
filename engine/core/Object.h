#pragma once
// Base of everything the scene graph owns, and the weak reference that reads as empty once the
// object is destroyed.
//
// Lifetime rule: a reference kept to another object past the current call is a Weak<T>. A raw
// pointer is kept only to one's own subtree (which dies with its owner) or for the span of a call.
// Liveness is asked of a Weak, never of a raw pointer: a raw pointer to a destroyed object may
// already point at freed memory, so Object offers no public IsAlive().
#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object() : life_(std::make_shared<bool>(true)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

protected:
    // Called by the world when the object is really destroyed (end of frame or immediate): its
    // weak references expire at once.
    void MarkDead() { life_.reset(); }
    bool IsAlive() const { return life_ != nullptr; }
    friend class World;
    template <class T>
    friend class Weak;

private:
    std::shared_ptr<bool> life_;
};

// A non-owning reference to a GameObject, Component or other Object; empty once it is destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* p) { reset(p); }
    template <class U>
    Weak(const Weak<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p)
            life_ = static_cast<const Object*>(p)->life_;
        else
            life_.reset();
    }
    // Asked many times a step: a look at the count, not a lock (references are read on the
    // main thread, where the world destroys objects).
    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Weak;
    std::weak_ptr<bool> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
