#include "sdk/LogErrorTracker.h"

#include <algorithm>
#include <memory>

#include "engine/log/Log.h"

namespace ZelvaneSDK {

std::string ToString(ERROR_TYPE type) {
    return type == ERROR_TYPE::EXCEPTION ? "EXCEPTION" : "ERROR";
}

LogErrorTracker::LogErrorTracker() {
    SetTicks(kTickNone);
    OnLogError.Add([](std::string, std::string, std::string) {});
}

void LogErrorTracker::OnEnable() {
    if (_callbackId) return;
    // The log copies its callback list before a dispatch; the weak reference keeps a callback
    // that was removed meanwhile from reaching a destroyed tracker. Only the kinds it reports
    // carry a stack trace: every other line stays cheap.
    engine::Weak<LogErrorTracker> self(this);
    _callbackId = engine::Log::AddCallback(
        [self](const std::string& message, const std::string& stack, engine::LogType type) {
            LogErrorTracker* tracker = self.get();
            if (tracker && tracker->_callbackId) tracker->HandleLog(message, stack, type);
        },
        {engine::LogType::Error, engine::LogType::Exception});
}

void LogErrorTracker::OnDisable() {
    if (!_callbackId) return;
    engine::Log::RemoveCallback(_callbackId);
    _callbackId = 0;
}

void LogErrorTracker::HandleLog(const std::string& condition, const std::string& stackTrace,
                                engine::LogType type) {
    if (type == engine::LogType::Exception)
        Report(ERROR_TYPE::EXCEPTION, condition, stackTrace);
    else if (type == engine::LogType::Error)
        Report(ERROR_TYPE::ERROR, condition, stackTrace);
}

void LogErrorTracker::Report(ERROR_TYPE type, const std::string& condition,
                             const std::string& stackTrace) {
    if (std::find(errors.begin(), errors.end(), stackTrace) != errors.end()) return;
    // Recorded before the event fires, so a handler that logs an error with the same trace ends at
    // the search above instead of recursing.
    errors.push_back(stackTrace);
    OnLogError.Invoke(ToString(type), condition, stackTrace);
}

}  // namespace ZelvaneSDK
