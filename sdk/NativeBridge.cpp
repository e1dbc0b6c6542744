/*
 * Each bridge operation is a small lambda given to Run, which takes the current bridge, executes
 * the lambda and turns a failure into one log line and an empty optional. RefOf and the As
 * functions then convert the value to a reference or a plain type. They report only failures they
 * find themselves and pass an empty input on silently, so a failure is logged once however many
 * stages follow.
 */
#include "sdk/NativeBridge.h"

#include <exception>

#include "engine/log/Log.h"

namespace ZelvaneSDK {
namespace {

using engine::JavaBridge;
using engine::JavaResult;

// Runs one bridge call; a bridge that throws is treated like a Java exception.
template <class F>
std::optional<engine::JavaValue> Run(const std::string& what, F&& call) {
    // The lambda runs only with a bridge at hand, so it can use its reference without a null
    // check.
    JavaBridge* bridge = JavaBridge::Current();
    if (!bridge) {
        NativeBridge::ReportFailure(what, "no Java bridge on this platform");
        return std::nullopt;
    }
    JavaResult r;
    try {
        r = call(*bridge);
    } catch (const std::exception& e) {
        r = JavaResult::Fail(e.what());
    } catch (...) {
        r = JavaResult::Fail("unknown failure");
    }
    if (!r.Ok()) {
        NativeBridge::ReportFailure(what, r.error);
        return std::nullopt;
    }
    return r.value;
}

engine::JavaRef RefOf(const std::optional<engine::JavaValue>& v, const std::string& what) {
    if (!v) return nullptr;
    // A call can succeed and still bring back a null reference or a value of another type; both
    // count as failures and are logged here.
    const engine::JavaRef* ref = v->As<engine::JavaRef>();
    if (!ref || !*ref) {
        NativeBridge::ReportFailure(what, "no object came back");
        return nullptr;
    }
    return *ref;
}

}  // namespace

void NativeBridge::ReportFailure(const std::string& what, const std::string& error) {
    engine::Log::Error("Native call " + what + " failed: " + error);
}

engine::JavaRef NativeBridge::CurrentActivity() {
    return RefOf(Run("currentActivity", [](JavaBridge& b) { return b.CurrentActivity(); }),
                 "currentActivity");
}

engine::JavaRef NativeBridge::NewObject(const std::string& className) {
    // One text names the call for both stages, so Run and RefOf report under the same label.
    std::string what = "new " + className;
    return RefOf(Run(what, [&](JavaBridge& b) { return b.NewObject(className); }), what);
}

std::optional<engine::JavaValue> NativeBridge::CallStatic(const engine::JavaRef& target,
                                                          const std::string& method,
                                                          const engine::JavaArgs& args) {
    return Run(method, [&](JavaBridge& b) { return b.CallStatic(target, method, args); });
}

std::optional<engine::JavaValue> NativeBridge::Call(const engine::JavaRef& object,
                                                    const std::string& method,
                                                    const engine::JavaArgs& args) {
    return Run(method, [&](JavaBridge& b) { return b.Call(object, method, args); });
}

// Both bridge steps share one Run, so whichever fails yields a single line under the label
// class.field, such as "android.os.Build$VERSION.SDK_INT".
std::optional<engine::JavaValue> NativeBridge::GetStaticField(const std::string& className,
                                                              const std::string& field) {
    std::string what = className + "." + field;
    return Run(what, [&](JavaBridge& b) {
        JavaResult cls = b.FindClass(className);
        if (!cls.Ok()) return cls;
        const engine::JavaRef* ref = cls.value.As<engine::JavaRef>();
        if (!ref || !*ref) return JavaResult::Fail("no class reference came back");
        // The copy has to come before cls is cleared, because ref points into cls and must not be
        // used afterwards. Clearing cls leaves classRef as the one reference held here during the
        // read.
        engine::JavaRef classRef = *ref;
        cls = {};
        return b.GetStatic(classRef, field);  // classRef is released on the way out
    });
}

// The handler is moved into the bridge call, which works because Run executes the lambda at most
// once; without a bridge the handler is dropped unused.
engine::JavaRef NativeBridge::NewProxy(const std::string& interfaceName,
                                       engine::JavaProxyHandler handler) {
    std::string what = "proxy of " + interfaceName;
    return RefOf(
        Run(what, [&](JavaBridge& b) { return b.NewProxy(interfaceName, std::move(handler)); }),
        what);
}

std::optional<bool> NativeBridge::AsBool(const std::optional<engine::JavaValue>& value,
                                         const std::string& method) {
    if (!value) return std::nullopt;
    // False is a valid answer: the optional keeps it apart from a failed call, which is empty.
    if (const bool* b = value->As<bool>()) return *b;
    ReportFailure(method, "the answer is not a boolean");
    return std::nullopt;
}

std::optional<int> NativeBridge::AsInt(const std::optional<engine::JavaValue>& value,
                                       const std::string& method) {
    if (!value) return std::nullopt;
    // Only a value held as int32_t is accepted; nothing is parsed or converted here.
    if (const int32_t* i = value->As<int32_t>()) return *i;
    ReportFailure(method, "the answer is not an int");
    return std::nullopt;
}

std::optional<std::string> NativeBridge::AsString(const std::optional<engine::JavaValue>& value,
                                                  const std::string& method) {
    if (!value) return std::nullopt;
    if (const std::string* s = value->As<std::string>()) return *s;
    // Tested before the failure report, so a null ends as "" with no log line, while a number ends
    // as an empty optional with one.
    if (value->IsNull()) return std::string();
    ReportFailure(method, "the answer is not a String");
    return std::nullopt;
}

}  // namespace ZelvaneSDK
