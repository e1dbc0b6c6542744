/*
 * Turns promo kinds and events into their names, or into a number when the value has no name.
 */
#include "crosspromo/CrossPromoEnums.h"

#include <array>

namespace CrossPromoSystem {

std::string ToString(CROSS_TYPE type) {
    switch (type) {
        case CROSS_TYPE::INTER:
            return "INTER";
        case CROSS_TYPE::INCUT:
            return "INCUT";
    }
    return std::to_string(static_cast<int32_t>(type));
}

std::string ToString(CROSS_EVENT event) {
    // The order must follow the enumerator values, which serve as the index: FAILED_LOAD is 5 and
    // reads kNames[5].
    static constexpr std::array<const char*, 9> kNames{"SHOWED",  "CLICKED", "CLOSED",
                                                       "REQUEST", "LOADED",  "FAILED_LOAD",
                                                       "HIDED",   "INITED",  "FAILED_INIT"};
    auto i = static_cast<int32_t>(event);
    if (i >= 0 && i < static_cast<int32_t>(kNames.size())) return kNames[static_cast<size_t>(i)];
    return std::to_string(i);
}

}  // namespace CrossPromoSystem
