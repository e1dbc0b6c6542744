#pragma once
// The plug-in's two-button dialog. The listener is a proxy of the plug-in's Java listener
// interface: the plug-in calls its button methods, which fire the matching events.
#include <string>

#include "ads/AdCallbacks.h"
#include "engine/core/Event.h"
#include "engine/platform/JavaBridge.h"

namespace ZelvaneSDK {

class NativeDialogListener {
public:
    static constexpr const char* kInterface = "com.zelvane.ext.ads.game.helper.UnityDialogListener";

    // Takes the activity and makes the ads utility object and the proxy.
    NativeDialogListener();
    NativeDialogListener(const NativeDialogListener&) = delete;
    NativeDialogListener& operator=(const NativeDialogListener&) = delete;

    // Opens the dialog; positive and negative replace whatever was subscribed before.
    void ShowDialogPopup(const std::string& massage, AdsSystem::AdCallback positive,
                         AdsSystem::AdCallback negative);
    void OnPositiveBtnClick();
    void OnNegativeBtnClick();

    engine::Event<> PositiveBtnClickEvent;
    engine::Event<> NegativeBtnClickEvent;

private:
    engine::JavaRef _currentActivity;
    engine::JavaRef _utils;
    engine::JavaRef _proxy;
};

}  // namespace ZelvaneSDK
