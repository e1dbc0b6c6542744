#pragma once
// A native two-button dialog and closing the app, both through the plug-in and on Android only.
// No flow of the game calls them.
#include <string>

#include "ads/AdCallbacks.h"

namespace ZelvaneSDK {

class PopupDialog {
public:
    // positive or negative runs when the player answers; elsewhere than Android nothing happens.
    static void Show(const std::string& massage, AdsSystem::AdCallback positive,
                     AdsSystem::AdCallback negative);
    static void CloseApp();
};

}  // namespace ZelvaneSDK
