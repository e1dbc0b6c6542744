#pragma once
// Data shipped with the game, by path relative to the shipped data folder. A path may leave out
// the file's extension ("LocalAd/LocalInfo" finds LocalAd/LocalInfo.json). A missing resource
// answers empty and logs a warning.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // The full path of the resource's file; empty when there is none.
    static std::string Path(std::string_view path);
    static bool Exists(std::string_view path);
    static std::string LoadText(std::string_view path);
    static std::vector<std::uint8_t> LoadBytes(std::string_view path);

    // Root folder; the shipped data folder unless set (tests set their own).
    static void SetRoot(std::string root);
    static std::string Root();

private:
    static std::string Resolve(std::string_view path);
};

}  // namespace engine
