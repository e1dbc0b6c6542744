/*
 * Holds the one store behind a lazily built static pointer that Open, Close and Store replace or
 * fill; a reference taken from Store() dangles once Open or Close has run.
 */
#include "engine/prefs/Prefs.h"

#include <memory>

namespace engine {
namespace {
std::unique_ptr<PrefStore>& Current() {
    static std::unique_ptr<PrefStore> store;
    return store;
}
}  // namespace

void Prefs::Open(const std::string& dataDir, PrefAccess access) {
    if (Current()) Current()->Save();
    Current().reset();  // one connection at a time on the same file
    Current() = std::make_unique<PrefStore>(PrefStore::PathIn(dataDir), access);
}

void Prefs::Close() {
    if (Current()) Current()->Save();
    Current().reset();
}

PrefStore& Prefs::Store() {
    if (!Current()) Current() = std::make_unique<PrefStore>();
    return *Current();
}

}  // namespace engine
