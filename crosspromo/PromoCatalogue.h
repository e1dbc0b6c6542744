#pragma once
// Reading the promo catalogue: the JSON text (bounded in size and nesting, like the level file),
// the language node, the catalogue id, the entry of a kind, and the rewrite of a catalogue with
// an entry's values. Also the safe cache file names. Pure functions: no state, no log.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "crosspromo/AdData.h"

namespace CrossPromoSystem {

using Catalogue = nlohmann::ordered_json;

class PromoCatalogue {
public:
    static constexpr int kMaxDepth = 64;
    // Longest text member kept from an entry, in bytes; longer ones are cut.
    static constexpr size_t kMaxMemberChars = 4096;
    static constexpr size_t kMaxTitles = 32;

    // Nothing (error says why) when the text is too deep or not JSON. A plain value (not an
    // object) reads as a catalogue without language keys.
    static std::optional<Catalogue> Read(std::string_view text, std::string& error);

    // The catalogue as the cache stores it: compact JSON. Throws on text that is not UTF-8,
    // which Read and Cut never yield.
    static std::string Write(const Catalogue& catalogue);

    // The longest start of UTF-8 text that fits maxBytes and ends on a character boundary.
    static std::string Cut(std::string text, size_t maxBytes);

    // The node under systemCode, else under "EN"; null when neither exists. usedKey: the key
    // that was found, or the last one tried.
    static const Catalogue* LanguageNode(const Catalogue& catalogue, const std::string& systemCode,
                                         std::string& usedKey);
    static Catalogue* LanguageNode(Catalogue& catalogue, const std::string& systemCode,
                                   std::string& usedKey);

    // The "id" of the first entry of the first non-empty group; "" when the language node holds
    // no entry; nothing when neither language key exists.
    static std::optional<std::string> CatalogueId(const Catalogue& catalogue,
                                                  const std::string& systemCode);

    // The first entry of the kind, filled as the loader fills it (without the device's file
    // facts: LocalVideoPath and VideoLoaded stay empty). Nothing when there is no such entry.
    static std::optional<AdData> FindEntry(const Catalogue& languageNode, CROSS_TYPE type,
                                           const std::string& languageCode,
                                           const std::string& deviceId);

    // Writes the entry's values into every entry of its kind (an entry without "type" counts as
    // an interstitial); false when the language node is missing.
    static bool Rewrite(Catalogue& catalogue, const std::string& systemCode, const AdData& entry);

    // One part of a cache file name: letters, digits, "-" and "_" kept, every other byte as
    // "%XX", so different parts stay different; long parts are cut and end in a hash of the whole.
    static std::string SafePart(std::string_view part);
    static std::string VideoFileName(const AdData& data);
    static std::string CatalogueFileName(std::string_view id);
    // Whether a file name has the shape of one of the two above (the start-up sweep removes
    // leftovers of those writes only).
    static bool IsCacheFileName(std::string_view name);
};

}  // namespace CrossPromoSystem
