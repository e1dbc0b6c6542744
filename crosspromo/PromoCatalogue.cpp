/*
 * Turns catalogue text into a JSON tree, picks the language node from it, and reads or rewrites
 * the entries one level below that node's groups. Groups and entries may sit in arrays or objects;
 * the ordered JSON type keeps members in text order, which gives "first" its meaning for objects
 * too. Members of the wrong type are read as empty or skipped instead of throwing. The second half
 * builds cache file names from catalogue values and recognises names of that shape.
 */
#include "crosspromo/PromoCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace CrossPromoSystem {
namespace {

constexpr size_t kMaxPartChars = 64;

// Counted before parsing, so a hostile text cannot make the parser or the tree deep.
bool TooDeep(std::string_view text, int limit) {
    // Brackets inside strings do not count, so the scan follows quotes and backslashes; an escaped
    // quote does not end a string. With a limit of 64, the 65th bracket open at once makes the
    // text too deep.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}

bool IsContainer(const Catalogue& node) {
    return node.is_object() || node.is_array();
}

// A member that is absent or not a string reads as empty text, so callers cannot tell these cases
// from a member that is really empty.
std::string Str(const Catalogue& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return {};
    return PromoCatalogue::Cut(it->get<std::string>(), PromoCatalogue::kMaxMemberChars);
}

// Letter case is ignored: "small" and "Small" both mean an incut. KindOf takes every other text as
// an interstitial.
bool IsIncut(const std::string& type) {
    std::string upper = type;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper == "SMALL";
}

// The kind an entry stands for; nothing for an entry that is not an object or has no text
// "type" (unless a missing type counts as an interstitial, as the rewrite has it).
std::optional<CROSS_TYPE> KindOf(const Catalogue& entry, bool missingIsInter) {
    // Needed by the rewrite above all: find on a bare number reports no "type", so the number
    // would count as an interstitial, and writing members into it would throw.
    if (!entry.is_object()) return std::nullopt;
    auto it = entry.find("type");
    if (it == entry.end()) return missingIsInter ? std::optional(CROSS_TYPE::INTER) : std::nullopt;
    if (!it->is_string()) return std::nullopt;
    return IsIncut(it->get<std::string>()) ? CROSS_TYPE::INCUT : CROSS_TYPE::INTER;
}

// The multiplication wraps at 64 bits. The result becomes part of cache file names, so changing
// either constant changes the name of every long part and files stored under the old names are no
// longer found.
uint64_t Fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string PromoCatalogue::Cut(std::string text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // Back off the continuation bytes (10xxxxxx) of a sequence the cut would split; a sequence
    // has at most three.
    size_t end = maxBytes;
    // text[end] is the first byte dropped, and it exists because the text is longer than maxBytes.
    // For "aé" (three bytes) cut to 2, that byte is the second half of "é", so end moves back to 1
    // and "a" remains.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++i)
        --end;
    text.resize(end);
    return text;
}

std::string PromoCatalogue::Write(const Catalogue& catalogue) {
    return catalogue.dump();
}

std::optional<Catalogue> PromoCatalogue::Read(std::string_view text, std::string& error) {
    if (TooDeep(text, kMaxDepth)) {
        error = "nests deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    // The last argument turns exceptions off; a syntax error then comes back as a discarded value,
    // which is tested next.
    Catalogue parsed = Catalogue::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    return parsed;
}

const Catalogue* PromoCatalogue::LanguageNode(const Catalogue& catalogue,
                                              const std::string& systemCode, std::string& usedKey) {
    usedKey = systemCode;
    if (!catalogue.is_object()) {
        usedKey = "EN";
        return nullptr;
    }
    // Only the key's presence counts: a node that is null or empty is still returned and does not
    // fall back to "EN".
    if (auto it = catalogue.find(systemCode); it != catalogue.end()) return &*it;
    usedKey = "EN";
    if (auto it = catalogue.find("EN"); it != catalogue.end()) return &*it;
    return nullptr;
}

Catalogue* PromoCatalogue::LanguageNode(Catalogue& catalogue, const std::string& systemCode,
                                        std::string& usedKey) {
    // The static_cast selects the const overload; without it this function would call itself
    // forever. Casting const away again is sound because the caller's catalogue is not const.
    return const_cast<Catalogue*>(
        LanguageNode(static_cast<const Catalogue&>(catalogue), systemCode, usedKey));
}

std::optional<std::string> PromoCatalogue::CatalogueId(const Catalogue& catalogue,
                                                       const std::string& systemCode) {
    std::string key;
    const Catalogue* node = LanguageNode(catalogue, systemCode, key);
    if (!node) return std::nullopt;
    if (!IsContainer(*node)) return std::string();
    for (const auto& group : *node) {
        // The empty test must come before begin() is dereferenced. Only the first non-empty group
        // is looked at: if its first entry is no object or has no text id, the result is "", and
        // later groups are not tried.
        if (!IsContainer(group) || group.empty()) continue;
        const Catalogue& first = *group.begin();
        return first.is_object() ? Str(first, "id") : std::string();
    }
    return std::string();
}

std::optional<AdData> PromoCatalogue::FindEntry(const Catalogue& languageNode, CROSS_TYPE type,
                                                const std::string& languageCode,
                                                const std::string& deviceId) {
    if (!IsContainer(languageNode)) return std::nullopt;
    for (const auto& group : languageNode) {
        if (!IsContainer(group)) continue;
        for (const auto& entry : group) {
            // Unlike in Rewrite, an entry without "type" is passed over here.
            auto kind = KindOf(entry, false);
            if (!kind || *kind != type) continue;
            AdData d;
            d.Id = Str(entry, "id");
            d.Name = Str(entry, "name");
            d.PackageName = Str(entry, "packageName");
            d.VideoUrl = Str(entry, "videoUrl");
            d.CallToAction = Str(entry, "callToAction");
            d.LanguageCode = languageCode;
            d.Type = type;
            d.AppUrl = Str(entry, "appUrl");
            // The device id is added only when the address lacks one. Rewrite stores the extended
            // address in the catalogue, so an entry read back from there does not get a second id.
            if (d.AppUrl.find("&device_id=") == std::string::npos)
                d.AppUrl += "&device_id=" + deviceId;
            if (type == CROSS_TYPE::INTER) {
                d.BtnColor = Str(entry, "btnColor");
                d.BtnTxtColor = Str(entry, "btnTextColor");
            }
            if (auto t = entry.find("title"); t != entry.end() && t->is_array())
                for (const auto& line : *t) {
                    if (d.Title.size() >= kMaxTitles) break;
                    if (line.is_string())
                        d.Title.push_back(Cut(line.get<std::string>(), kMaxMemberChars));
                }
            return d;
        }
    }
    return std::nullopt;
}

bool PromoCatalogue::Rewrite(Catalogue& catalogue, const std::string& systemCode,
                             const AdData& entry) {
    std::string key;
    Catalogue* node = LanguageNode(catalogue, systemCode, key);
    if (!node) return false;
    if (!IsContainer(*node)) return true;
    for (auto& group : *node) {
        if (!IsContainer(group)) continue;
        for (auto& e : group) {
            // There is no stop at the first match: all entries of the kind in all groups receive
            // the same values. Members that are missing are created, while "id" and "type" stay as
            // they were.
            auto kind = KindOf(e, true);
            if (!kind || *kind != entry.Type) continue;
            e["name"] = entry.Name;
            e["appUrl"] = entry.AppUrl;
            e["packageName"] = entry.PackageName;
            e["videoUrl"] = entry.VideoUrl;
            e["callToAction"] = entry.CallToAction;
            if (entry.Type == CROSS_TYPE::INTER) {
                e["btnColor"] = entry.BtnColor;
                e["btnTextColor"] = entry.BtnTxtColor;
            }
            // Only positions present on both sides are written, so the array keeps its length:
            // with three lines in the catalogue and two in the entry, the third line stays.
            if (auto t = e.find("title"); t != e.end() && t->is_array())
                for (size_t i = 0; i < t->size() && i < entry.Title.size(); ++i)
                    (*t)[i] = entry.Title[i];
        }
    }
    return true;
}

// A space becomes "%20", so "a b" gives "a%20b". "%" and "~" are escaped as well, so in the result
// a "%" starts an escape and a "~" starts the hash.
std::string PromoCatalogue::SafePart(std::string_view part) {
    std::string out;
    for (char c : part) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
            out += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    if (out.size() > kMaxPartChars) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(part)));
        // The hash text is 17 characters, "~" and 16 hex digits, so 47 of the 64 are left for the
        // readable start.
        out.resize(kMaxPartChars - 17);
        // A cut may not end inside an escape.
        const size_t n = out.size();
        // An escape is three characters long. A cut after "%" drops one character and a cut after
        // "%2" drops two; a complete "%20" at the end is kept.
        if (out[n - 1] == '%')
            out.resize(n - 1);
        else if (out[n - 2] == '%')
            out.resize(n - 2);
        out += hash;
    }
    return out;
}

// Id "7", language "EN", name "My Game" and kind INTER give "7ENMy%20GameINTER.mp4". Language and
// kind are in the name so that their videos do not overwrite each other.
std::string PromoCatalogue::VideoFileName(const AdData& data) {
    return SafePart(data.Id) + SafePart(data.LanguageCode) + SafePart(data.Name) +
           ToString(data.Type) + ".mp4";
}

std::string PromoCatalogue::CatalogueFileName(std::string_view id) {
    return SafePart(id) + "adinfo.json";
}

bool PromoCatalogue::IsCacheFileName(std::string_view name) {
    auto safeParts = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                   c == '%' || c == '~';
        });
    };
    // The endings come from the same functions that build the names, so the test follows a change
    // there. What precedes the ending must consist of characters SafePart can produce; a dot or a
    // slash there rejects the name.
    for (const std::string& end : {CatalogueFileName(""), ToString(CROSS_TYPE::INTER) + ".mp4",
                                   ToString(CROSS_TYPE::INCUT) + ".mp4"}) {
        if (name.size() >= end.size() && name.substr(name.size() - end.size()) == end)
            return safeParts(name.substr(0, name.size() - end.size()));
    }
    return false;
}

}  // namespace CrossPromoSystem
