/*
 * Escapes a value byte by byte in one pass, so a multi-byte UTF-8 character yields one escape per
 * byte.
 */
#include "engine/net/UrlEncode.h"

namespace engine {

std::string EncodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size() * 3);
    for (char ch : value) {
        // Unsigned, so that bytes from 0x80 up still give kHex indexes of 0 to 15: 0xE9 becomes
        // "%e9".
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '!' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' ||
                     c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

}  // namespace engine
