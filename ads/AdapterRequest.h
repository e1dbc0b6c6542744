#pragma once
// The start every working adapter's Request shares.
#include "ads/AdCallbacks.h"
#include "ads/AdsEnums.h"
#include "ads/AdsLogger.h"

namespace AdsSystem {

// Stores the callback (replacing the last one); a disabled adapter logs DISABLE and answers
// false, a loaded one answers true, and one already loading keeps the new callback for that
// load. True when a new load is to start.
inline bool BeginRequest(AdLoadCallback& stored, AdLoadCallback given, bool disabled, bool loaded,
                         bool requesting, AD_SOURCE source, AD_TYPE type) {
    stored = std::move(given);
    AdLoadCallback cb = stored;
    if (disabled) {
        AdsLogger::LogEvent(source, type, AD_EVENT::DISABLE);
        Fire(cb, false);
        return false;
    }
    if (loaded) {
        Fire(cb, true);
        return false;
    }
    return !requesting;
}

}  // namespace AdsSystem
