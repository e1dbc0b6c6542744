/*
 * Picks the id by asking the platform at run time, Android first and then iOS.
 */
#include "base/Id.h"

#include "engine/platform/Platform.h"

std::string Id::CurrentPlatformId() const {
    if (engine::Platform::IsAndroid()) return _androidId;
    if (engine::Platform::IsIOS()) return _iosId;
    return UnexpectedPlatformId();
}
