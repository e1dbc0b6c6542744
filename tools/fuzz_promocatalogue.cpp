// libFuzzer target: any text read as a promo catalogue never crashes; an entry found in it can be
// written back and the rewritten catalogue reads again; the cache file names made from the
// entry never leave the cache folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crosspromo/PromoCatalogue.h"

namespace {

using CrossPromoSystem::CROSS_TYPE;
using CrossPromoSystem::PromoCatalogue;

void CheckName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") std::abort();
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < ' ') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto catalogue = PromoCatalogue::Read(text, error);
    if (!catalogue) return 0;
    for (const char* lang : {"EN", "DE"}) {
        (void)PromoCatalogue::CatalogueId(*catalogue, lang);
        std::string used;
        const auto* node = PromoCatalogue::LanguageNode(*catalogue, lang, used);
        if (!node) continue;
        for (CROSS_TYPE type : {CROSS_TYPE::INTER, CROSS_TYPE::INCUT}) {
            auto entry = PromoCatalogue::FindEntry(*node, type, used, "0123456789abcdef");
            if (!entry) continue;
            CheckName(PromoCatalogue::VideoFileName(*entry));
            CheckName(PromoCatalogue::CatalogueFileName(entry->Id));
            auto copy = *catalogue;
            if (!PromoCatalogue::Rewrite(copy, lang, *entry)) std::abort();
            // Written as the game caches it: a member cut inside a character would throw here.
            if (!PromoCatalogue::Read(PromoCatalogue::Write(copy), error)) std::abort();
        }
    }
    return 0;
}
