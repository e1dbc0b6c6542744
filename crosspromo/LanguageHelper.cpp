/*
 * Finds the catalogue's language key by comparing the platform's name for the device language with
 * a fixed table, row by row.
 */
#include "crosspromo/LanguageHelper.h"

#include <array>
#include <utility>

#include "engine/platform/Platform.h"

namespace CrossPromoSystem {
namespace {

// The first matching row wins, so a name may appear only once; a second row with the same name
// would never be reached.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kCodes{{
    {"Afrikaans", "AF"},  {"Arabic", "AR"},     {"Basque", "EU"},    {"Belarusian", "BY"},
    {"Bulgarian", "BG"},  {"Catalan", "CA"},    {"Chinese", "ZH"},   {"Czech", "CS"},
    {"Danish", "DA"},     {"Dutch", "NL"},      {"English", "EN"},   {"Estonian", "ET"},
    {"Faroese", "FO"},    {"Finnish", "FI"},    {"French", "FR"},    {"German", "DE"},
    {"Greek", "EL"},      {"Hebrew", "IW"},     {"Hungarian", "HU"}, {"Icelandic", "IS"},
    {"Indonesian", "IN"}, {"Italian", "IT"},    {"Japanese", "JA"},  {"Korean", "KO"},
    {"Latvian", "LV"},    {"Lithuanian", "LT"}, {"Norwegian", "NO"}, {"Polish", "PL"},
    {"Portuguese", "PT"}, {"Romanian", "RO"},   {"Russian", "RU"},   {"SerboCroatian", "SH"},
    {"Slovak", "SK"},     {"Slovenian", "SL"},  {"Spanish", "ES"},   {"Swedish", "SV"},
    {"Thai", "TH"},       {"Turkish", "TR"},    {"Ukrainian", "UK"}, {"Vietnamese", "VI"},
}};

}  // namespace

// The comparison is exact and case-sensitive: "German" gives "DE", while "german" matches no row
// and falls through to "EN".
std::string LanguageHelper::CodeFor(std::string_view language) {
    for (const auto& [name, code] : kCodes)
        if (name == language) return std::string(code);
    return "EN";
}

// Nothing is kept between calls; each one asks the platform again.
std::string LanguageHelper::GetLanguageCode() {
    return CodeFor(engine::Platform::SystemLanguage());
}

}  // namespace CrossPromoSystem
