#pragma once
// HTML hexadecimal colours: "#RGB", "#RGBA", "#RRGGBB" and "#RRGGBBAA".
#include <string_view>

#include "engine/core/Math.h"

namespace CrossPromoSystem::UI {

// False, and out untouched, for anything else.
bool TryParseHtmlColor(std::string_view text, engine::Color& out);

}  // namespace CrossPromoSystem::UI
