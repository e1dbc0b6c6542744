/*
 * Builds the toast step by step through the Java bridge: the activity, the Toast class, makeText,
 * then show. Later steps use the results of earlier ones, so the first failure logs its reason and
 * ends the call.
 */
#include "base/AndroidNativePopup.h"

#include "engine/log/Log.h"
#include "engine/platform/JavaBridge.h"

namespace {
// Returns void so that a caller can log and leave in one return statement.
void Fail(const std::string& why) {
    engine::Log::Error("ShowAndroidToastError: " + why);
}
}  // namespace

void AndroidNativePopup::ShowAndroidToast(const std::string& message) {
    if (message.empty()) return;
    engine::JavaBridge* bridge = engine::JavaBridge::Current();
    if (!bridge) return Fail("no Java on this platform");
    engine::JavaResult activity = bridge->CurrentActivity();
    if (!activity.Ok()) return Fail(activity.error);
    engine::JavaResult toastClass = bridge->FindClass("android.widget.Toast");
    if (!toastClass.Ok()) return Fail(toastClass.error);
    // The result can be Ok and still hold no usable reference, so both the pointer and the
    // reference behind it are tested.
    const engine::JavaRef* classRef = toastClass.value.As<engine::JavaRef>();
    if (!classRef || !*classRef) return Fail("android.widget.Toast not found");
    // 0 is the short display length.
    engine::JavaResult toast = bridge->CallStatic(
        *classRef, "makeText", {activity.value, engine::JavaValue(message), engine::JavaValue(0)});
    if (!toast.Ok()) return Fail(toast.error);
    const engine::JavaRef* toastRef = toast.value.As<engine::JavaRef>();
    if (!toastRef || !*toastRef) return Fail("makeText answered no toast");
    // makeText only creates the toast; nothing appears until show is called.
    engine::JavaResult shown = bridge->Call(*toastRef, "show");
    if (!shown.Ok()) return Fail(shown.error);
}
