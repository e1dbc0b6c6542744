/*
 * Turns an HTML hex colour into an engine colour, checking the length and every digit first so
 * that out is written only on success.
 */
#include "crosspromo/UI/HtmlColor.h"

#include <array>

namespace CrossPromoSystem::UI {
namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool TryParseHtmlColor(std::string_view text, engine::Color& out) {
    if (text.empty() || text[0] != '#') return false;
    text.remove_prefix(1);
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    for (char c : text)
        if (Hex(c) < 0) return false;
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    // Alpha stays 1 when the text gives only three channels.
    std::array<float, 4> v{1, 1, 1, 1};
    for (size_t i = 0; i < channels; ++i) {
        // Multiplying by 17 doubles a short digit: 8 gives 136, the same as 88, and F gives 255.
        int value = shortForm ? Hex(text[i]) * 17 : Hex(text[2 * i]) * 16 + Hex(text[2 * i + 1]);
        v[i] = static_cast<float>(value) / 255.0f;
    }
    out = engine::Color(v[0], v[1], v[2], v[3]);
    return true;
}

}  // namespace CrossPromoSystem::UI
