/*
 * Shows the dialog and closes the app through objects made on first use: both entry points call
 * SetUp, which fills the run-scoped DialogState once, and then use its listener or its activity.
 */
#include "sdk/PopupDialog.h"

#include <memory>

#include "base/RunScoped.h"
#include "engine/platform/Platform.h"
#include "sdk/NativeBridge.h"
#include "sdk/NativeDialogListener.h"

namespace ZelvaneSDK {
namespace {

struct DialogState {
    engine::JavaRef _currentActivity;
    std::unique_ptr<NativeDialogListener> _dialog;
    bool _inited = false;
};

DialogState& S() {
    return RunScoped<DialogState>::Get();
}

void SetUp() {
    DialogState& s = S();
    if (s._inited || !engine::Platform::IsAndroid()) return;
    // Set before the objects are made, so a failed set-up is not tried again within the same
    // state.
    s._inited = true;
    s._currentActivity = NativeBridge::CurrentActivity();
    s._dialog = std::make_unique<NativeDialogListener>();
}

}  // namespace

void PopupDialog::Show(const std::string& massage, AdsSystem::AdCallback positive,
                       AdsSystem::AdCallback negative) {
    SetUp();
    if (!engine::Platform::IsAndroid() || !S()._dialog) return;
    S()._dialog->ShowDialogPopup(massage, std::move(positive), std::move(negative));
}

void PopupDialog::CloseApp() {
    SetUp();
    if (!engine::Platform::IsAndroid()) return;
    // The activity is both the target of the call and its one argument.
    NativeBridge::CallStatic(S()._currentActivity, "close", {S()._currentActivity});
}

}  // namespace ZelvaneSDK
