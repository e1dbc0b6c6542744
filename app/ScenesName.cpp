/*
 * Translates scene values to names and back by searching one shared table.
 */
#include "app/ScenesName.h"

#include <array>
#include <utility>

namespace SceneSystem {
namespace {

// A new enumerator needs a row here: without it ToString gives its number and ParseScenesName does
// not find its name.
constexpr std::array<std::pair<ScenesName, std::string_view>, 6> kNames{{
    {ScenesName::AppPreLoading, "AppPreLoading"},
    {ScenesName::Game, "Game"},
    {ScenesName::Loading, "Loading"},
    {ScenesName::Main, "Main"},
    {ScenesName::MainMenu, "MainMenu"},
    {ScenesName::GameLevel, "GameLevel"},
}};

}  // namespace

std::string ToString(ScenesName scene) {
    for (const auto& [value, name] : kNames)
        if (value == scene) return std::string(name);
    // A value of 9 gives "9", which ParseScenesName does not turn back.
    return std::to_string(static_cast<int32_t>(scene));
}

std::optional<ScenesName> ParseScenesName(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace SceneSystem
