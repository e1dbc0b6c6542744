#pragma once
// The scenes of the build; an enumerator's own name is the scene's name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace SceneSystem {

enum class ScenesName : int32_t {
    AppPreLoading = 0,
    Game = 1,
    Loading = 2,
    Main = 3,
    MainMenu = 4,
    GameLevel = 5,
};

// "AppPreLoading", "Game", ...; the number as text for a value outside the list.
std::string ToString(ScenesName scene);
std::optional<ScenesName> ParseScenesName(std::string_view name);

}  // namespace SceneSystem
