#pragma once
// Ids for things the game hands out: a counter kept in the preference store, and random strings.
#include <string>

#include "engine/core/RunScoped.h"

class IdFactory {
    struct LastRandomTag;

public:
    static constexpr const char* PP_ID_KEY = "Id_Key";

    // 1 on a fresh install, then one more on every call, across runs.
    static int NextId();
    // 8 characters of A-Z and 0-9, never the same as the string handed out just before.
    static std::string RandomString();

    // The run's last one.
    static inline engine::RunValue<std::string, LastRandomTag> _lastRandomString;
};
