/*
 * Keeps the first-start flag in the preferences, where a missing key reads as 1, a first start.
 */
#include "ads/EmptyGlobalAdsController.h"

#include "engine/prefs/Prefs.h"

namespace GlobalAdsService {

bool EmptyGlobalAdsController::_isFirstStart() const {
    return engine::Prefs::GetInt("IS_FIRST_START", 1) == 1;
}

void EmptyGlobalAdsController::_setIsFirstStart(bool value) {
    engine::Prefs::SetInt("IS_FIRST_START", value ? 1 : 0);
}

}  // namespace GlobalAdsService
