#pragma once
// The built-in ad identifiers of the four networks. The records are shared and mutable: the
// network controllers keep these very objects, and the SDK bootstrap and the day placements
// overwrite their ids at run time. The account ids come from the settings table [ads].
#include "ads/AdIds.h"

namespace AdsSystem {

class AdsConfig {
public:
    // All four are built together on first use: Facebook, AdMob, Unity, IronSource.
    static AdIds& Facebook();
    static AdIds& AdMob();
    static AdIds& Unity();
    static AdIds& IronSource();
};

}  // namespace AdsSystem
