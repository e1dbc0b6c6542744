#pragma once
// The catalogue's language key for the device language: two upper-case letters, "EN" for any
// language the catalogue has no key for.
#include <string>
#include <string_view>

namespace CrossPromoSystem {

class LanguageHelper {
public:
    static std::string GetLanguageCode();
    // The same for a language name as the platform reports it ("German", "ChineseSimplified").
    static std::string CodeFor(std::string_view language);
};

}  // namespace CrossPromoSystem
