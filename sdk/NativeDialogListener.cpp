/*
 * Links a native dialog to two events: the constructor builds a proxy whose handler maps the
 * called method's name to a button method, ShowDialogPopup hands that proxy to the plug-in
 * together with the text, and the button method fires the callbacks stored for it. Callbacks stay
 * stored after an answer, until the next ShowDialogPopup.
 */
#include "sdk/NativeDialogListener.h"

#include "sdk/NativeBridge.h"

namespace ZelvaneSDK {

NativeDialogListener::NativeDialogListener() {
    _currentActivity = NativeBridge::CurrentActivity();
    _utils = NativeBridge::NewObject("com.zelvane.ext.ads.game.helper.PlatformUtils");
    // The handler keeps a plain this pointer, so the listener has to outlive any call made through
    // the proxy.
    _proxy = NativeBridge::NewProxy(kInterface,
                                    [this](const std::string& method, const engine::JavaArgs&) {
                                        if (method == "OnPositiveBtnClick")
                                            OnPositiveBtnClick();
                                        else if (method == "OnNegativeBtnClick")
                                            OnNegativeBtnClick();
                                        // Other method names are ignored and get the same empty
                                        // answer.
                                        return engine::JavaValue{};
                                    });
}

void NativeDialogListener::ShowDialogPopup(const std::string& massage,
                                           AdsSystem::AdCallback positive,
                                           AdsSystem::AdCallback negative) {
    NativeBridge::CallStatic(_utils, "showDialogPopup", {_currentActivity, _proxy, massage});
    PositiveBtnClickEvent.Clear();
    NegativeBtnClickEvent.Clear();
    // A null callback is not added, so that button then finds its event empty and does nothing.
    if (positive) PositiveBtnClickEvent.Add(std::move(positive));
    if (negative) NegativeBtnClickEvent.Add(std::move(negative));
}

void NativeDialogListener::OnPositiveBtnClick() {
    if (!PositiveBtnClickEvent.empty()) PositiveBtnClickEvent.Invoke();
}

void NativeDialogListener::OnNegativeBtnClick() {
    if (!NegativeBtnClickEvent.empty()) NegativeBtnClickEvent.Invoke();
}

}  // namespace ZelvaneSDK
