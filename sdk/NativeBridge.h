#pragma once
// The SDK's one way into the native plug-in. It takes the engine's Java bridge at each call and
// contains every failure: a missing bridge, class or method, or a Java exception becomes one
// engine-log error line and an empty answer, and the caller carries on with its fallback.
#include <optional>
#include <string>

#include "engine/platform/JavaBridge.h"

namespace ZelvaneSDK {

class NativeBridge {
public:
    // Each returns nothing (after one error line) when the call fails.
    static engine::JavaRef CurrentActivity();
    static engine::JavaRef NewObject(const std::string& className);
    static std::optional<engine::JavaValue> CallStatic(const engine::JavaRef& target,
                                                       const std::string& method,
                                                       const engine::JavaArgs& args);
    static std::optional<engine::JavaValue> Call(const engine::JavaRef& object,
                                                 const std::string& method,
                                                 const engine::JavaArgs& args);
    // Finds the class, reads the field and lets the class reference go either way.
    static std::optional<engine::JavaValue> GetStaticField(const std::string& className,
                                                           const std::string& field);
    static engine::JavaRef NewProxy(const std::string& interfaceName,
                                    engine::JavaProxyHandler handler);

    // Typed answers: an answer of another type counts as a failed call.
    static std::optional<bool> AsBool(const std::optional<engine::JavaValue>& value,
                                      const std::string& method);
    static std::optional<int> AsInt(const std::optional<engine::JavaValue>& value,
                                    const std::string& method);
    // A Java null reads as the empty text.
    static std::optional<std::string> AsString(const std::optional<engine::JavaValue>& value,
                                               const std::string& method);

    static void ReportFailure(const std::string& what, const std::string& error);
};

}  // namespace ZelvaneSDK
