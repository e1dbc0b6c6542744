#pragma once
// The engine's bridge to Java on Android: objects by class name, static and instance calls,
// static fields, proxies that implement Java interfaces, and the current activity. Where there is
// no Java (desktop, iOS) no bridge is installed; a simulated phone installs a stand-in with the
// same face. Calls never throw: a failure (a missing class or method, a Java exception) comes
// back as the result's error text. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A reference to a Java object, class or proxy; released when the last copy is dropped.
class JavaObject {
public:
    virtual ~JavaObject() = default;
    virtual const std::string& ClassName() const = 0;
};
using JavaRef = std::shared_ptr<JavaObject>;

// The values that cross the bridge: null, boolean, int, String, String[] and object references.
class JavaValue {
public:
    using Storage =
        std::variant<std::monostate, bool, int32_t, std::string, std::vector<std::string>, JavaRef>;

    JavaValue() = default;
    JavaValue(bool v) : _v(v) {}
    JavaValue(int32_t v) : _v(v) {}
    JavaValue(const char* v) : _v(std::string(v)) {}
    JavaValue(std::string v) : _v(std::move(v)) {}
    JavaValue(std::vector<std::string> v) : _v(std::move(v)) {}
    JavaValue(JavaRef v) : _v(std::move(v)) {}

    bool IsNull() const {
        return std::holds_alternative<std::monostate>(_v) ||
               (std::holds_alternative<JavaRef>(_v) && !std::get<JavaRef>(_v));
    }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(_v);
    }
    // The value as T, or nullptr when it holds something else.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&_v);
    }
    const Storage& storage() const { return _v; }

private:
    Storage _v;
};
using JavaArgs = std::vector<JavaValue>;

struct JavaResult {
    JavaValue value;
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
    static JavaResult Fail(std::string text) { return {JavaValue{}, std::move(text)}; }
};

// Handles the calls Java makes on a proxy: method name and arguments in, the return value out.
using JavaProxyHandler = std::function<JavaValue(const std::string& method, const JavaArgs& args)>;

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // The activity the engine runs in.
    virtual JavaResult CurrentActivity() = 0;
    virtual JavaResult FindClass(const std::string& className) = 0;
    // A new object of the class through the constructor matching args.
    virtual JavaResult NewObject(const std::string& className, const JavaArgs& args = {}) = 0;
    // A static method of target's class; target is a class reference or any object of the class.
    virtual JavaResult CallStatic(const JavaRef& target, const std::string& method,
                                  const JavaArgs& args = {}) = 0;
    virtual JavaResult Call(const JavaRef& object, const std::string& method,
                            const JavaArgs& args = {}) = 0;
    virtual JavaResult GetStatic(const JavaRef& classRef, const std::string& field) = 0;
    // An object implementing the named Java interface; calls on it reach handler.
    virtual JavaResult NewProxy(const std::string& interfaceName, JavaProxyHandler handler) = 0;

    // The installed bridge; null where the platform has no Java.
    static JavaBridge* Current() { return Slot().get(); }
    // Replaces the installed bridge (null removes it).
    static void Install(std::shared_ptr<JavaBridge> bridge) { Slot() = std::move(bridge); }

private:
    static std::shared_ptr<JavaBridge>& Slot() {
        static std::shared_ptr<JavaBridge> slot;
        return slot;
    }
};

}  // namespace engine
