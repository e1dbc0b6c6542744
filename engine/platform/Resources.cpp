/*
 * Turns a relative resource path into a file below one root folder and reads that file whole. Both
 * loaders go through Path, which adds a warning to what Resolve finds. The root is shared by the
 * whole process and looked up anew on each call, so a change takes effect at once.
 */
#include "engine/platform/Resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string& RootOverride() {
    static std::string root;
    return root;
}
}  // namespace

void Resources::SetRoot(std::string root) {
    RootOverride() = std::move(root);
}

std::string Resources::Root() {
    return RootOverride().empty() ? Platform::ShippedDataPath() : RootOverride();
}

std::string Resources::Resolve(std::string_view path) {
    std::string full = Files::SafeJoin(Root(), path);
    if (full.empty()) return {};
    std::error_code ec;
    if (fs::is_regular_file(full, ec)) return full;
    // Without an extension: the first file of that name, in name order, whatever its extension.
    fs::path wanted(full);
    std::vector<fs::path> matches;
    for (fs::directory_iterator it(wanted.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        // stem drops the last extension only: LocalInfo.json matches LocalInfo, and a.b.json
        // matches a.b but not a.
        if (it->is_regular_file(ec) && it->path().stem() == wanted.filename())
            matches.push_back(it->path());
    }
    if (matches.empty()) return {};
    // Directory order is unspecified; taking the smallest path makes LocalInfo.json win over
    // LocalInfo.txt on each run.
    return std::min_element(matches.begin(), matches.end())->string();
}

std::string Resources::Path(std::string_view path) {
    std::string full = Resolve(path);
    if (full.empty()) Log::Warning("Resource not found: " + std::string(path));
    return full;
}

bool Resources::Exists(std::string_view path) {
    // Asks Resolve rather than Path, so a miss here logs nothing.
    return !Resolve(path).empty();
}

std::string Resources::LoadText(std::string_view path) {
    std::string full = Path(path);
    if (full.empty()) return {};
    return Files::ReadText(full).value_or(std::string());
}

std::vector<std::uint8_t> Resources::LoadBytes(std::string_view path) {
    std::string full = Path(path);
    if (full.empty()) return {};
    return Files::ReadBytes(full).value_or(std::vector<std::uint8_t>());
}

}  // namespace engine
