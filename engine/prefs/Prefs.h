#pragma once
// The game's preference store: one PrefStore for the process, opened in the data folder at start.
// Before Open (and in tools that never open one) a memory store answers, so nothing crashes.
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace engine {

class Prefs {
public:
    // Opens the store in dataDir, replacing the current one (which is saved first). ReadOnly for
    // a run that must not write the folder (another game holds it).
    static void Open(const std::string& dataDir, PrefAccess access = PrefAccess::ReadWrite);
    // Saves and drops the store; later calls get a fresh memory store.
    static void Close();
    static PrefStore& Store();

    static int GetInt(std::string_view key, int fallback = 0) {
        return Store().GetInt(key, fallback);
    }
    static float GetFloat(std::string_view key, float fallback = 0.0f) {
        return Store().GetFloat(key, fallback);
    }
    static std::string GetString(std::string_view key, std::string_view fallback = {}) {
        return Store().GetString(key, fallback);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
    static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
    static bool SetString(std::string_view key, std::string_view value) {
        return Store().SetString(key, value);
    }
    static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
    static bool DeleteAll() { return Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
