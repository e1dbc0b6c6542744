#pragma once
// Turns the engine log's errors and exceptions into events, once per stack trace: the same place
// failing again, whatever its message, is not reported twice. Warnings, assertions and plain
// messages are ignored. A persistent singleton; listens while enabled.
#include <string>
#include <vector>

#include "base/CrossSceneSingelton.h"
#include "engine/core/Event.h"
#include "engine/log/Log.h"

namespace ZelvaneSDK {

enum class ERROR_TYPE : int32_t { ERROR = 0, EXCEPTION = 1 };

std::string ToString(ERROR_TYPE type);

class LogErrorTracker : public CrossSceneSingelton<LogErrorTracker> {
public:
    static constexpr const char* kTypeName = "ZelvaneSDK.LogErrorTracker";

    LogErrorTracker();

    // (type "ERROR" or "EXCEPTION", condition, stackTrace); starts with a do-nothing handler.
    engine::Event<std::string, std::string, std::string> OnLogError;
    // The stack traces reported so far, in arrival order.
    std::vector<std::string> errors;

    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleLog(const std::string& condition, const std::string& stackTrace,
                   engine::LogType type);
    void Report(ERROR_TYPE type, const std::string& condition, const std::string& stackTrace);

    int _callbackId = 0;
};

}  // namespace ZelvaneSDK
