/*
 * Hands out ids from a stored counter, where a stored 41 gives 42, and from random draws repeated
 * until they differ from the last.
 */
#include "base/IdFactory.h"

#include <random>

#include "base/HelpExtension.h"
#include "engine/core/Saturating.h"
#include "engine/core/Uniform.h"
#include "engine/prefs/Prefs.h"

int IdFactory::NextId() {
    int next = engine::Prefs::HasKey(PP_ID_KEY)
                   ? engine::SaturatingAdd(engine::Prefs::GetInt(PP_ID_KEY), 1)
                   : 1;
    engine::Prefs::SetInt(PP_ID_KEY, next);
    return next;
}

std::string IdFactory::RandomString() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string result;
    do {
        std::mt19937 generator = HelpExtension::NewGenerator();
        result.clear();
        // sizeof(kChars) is 37 with the terminating zero, so the inclusive upper bound is 35, the
        // index of '9'.
        for (int i = 0; i < 8; ++i)
            result +=
                kChars[engine::UniformInt(generator, 0, static_cast<int>(sizeof(kChars)) - 2)];
    } while (result == _lastRandomString);
    _lastRandomString = result;
    return result;
}
