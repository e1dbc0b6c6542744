#pragma once
// A short Android toast, shown through the engine's Java bridge.
#include <string>

class AndroidNativePopup {
public:
    // Nothing for an empty message; a failure on the way is logged as an error.
    static void ShowAndroidToast(const std::string& message);
};
