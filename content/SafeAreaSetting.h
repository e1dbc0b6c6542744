#pragma once
// Where the safe insets come from: the settings give each platform its own (phone-like ones for
// android and ios, none on the desktop), and `--safe-area T,B,L,R` tries others. Insets are
// fractions of the screen (top and bottom of its height, left and right of its width).
#include <string>
#include <string_view>

#include "engine/render/Screen.h"

namespace engine {
class Settings;
}

namespace content {

constexpr float kMaxSafeInset = 0.4f;

// The insets of platform ("desktop", "android", "ios") from the table "safe_area.<platform>";
// false, with a message naming the key, when one is missing, not a number or out of 0..0.4.
bool SafeAreaFromSettings(const engine::Settings& settings, std::string_view platform,
                          engine::SafeInsets& out, std::string& error);
// "T,B,L,R": four numbers, each 0..0.4; false with a message when the text is not that.
bool ParseSafeArea(std::string_view text, engine::SafeInsets& out, std::string& error);

}  // namespace content
