#pragma once
// The cross-promotion vocabulary. Kinds and events travel as their names ("INTER", "SHOWED"),
// which also appear in preference keys and file names.
#include <cstdint>
#include <string>

namespace CrossPromoSystem {

enum class CROSS_TYPE : int32_t { INTER = 0, INCUT = 1 };

enum class CROSS_EVENT : int32_t {
    SHOWED = 0,
    CLICKED = 1,
    CLOSED = 2,
    REQUEST = 3,
    LOADED = 4,
    FAILED_LOAD = 5,
    HIDED = 6,
    INITED = 7,
    FAILED_INIT = 8
};

// The enumerator's name; a value outside the enumeration reads as its decimal number.
std::string ToString(CROSS_TYPE type);
std::string ToString(CROSS_EVENT event);

}  // namespace CrossPromoSystem
