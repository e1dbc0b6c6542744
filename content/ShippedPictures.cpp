/*
 * Keeps one shared future per picture path, so a file is decoded once whether a background batch
 * or a direct request comes first. The batch publishes its futures before decoding starts, and
 * PictureFile waits on whichever future it finds, or decodes on the calling thread when there is
 * none.
 */
#include "content/ShippedPictures.h"

#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <utility>

#include "content/Icons.h"
#include "engine/core/Background.h"
#include "engine/platform/Resources.h"

namespace content {
namespace {

using Decoded = std::shared_future<std::shared_ptr<engine::Texture>>;

// The mutex guards both the map and the worker list.
struct Cache {
    std::mutex mutex;
    std::map<std::string, Decoded> byFile;  // by full path: tests point the data folder elsewhere
    // Last, so that at exit the workers finish before the map they fill goes.
    std::vector<std::future<void>> workers;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

void DecodeInBackground(const std::vector<std::string>& files) {
    Cache& cache = TheCache();
    std::vector<std::pair<std::string, std::promise<std::shared_ptr<engine::Texture>>>> todo;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        for (const std::string& file : files) {
            // Entries are added as the loop runs, so a path repeated within the list is skipped as
            // well.
            if (file.empty() || cache.byFile.count(file)) continue;
            std::promise<std::shared_ptr<engine::Texture>> promise;
            cache.byFile.emplace(file, promise.get_future().share());
            todo.emplace_back(std::move(file), std::move(promise));
        }
        if (todo.empty()) return;
        // One worker decodes the whole batch in list order. The promises can only be moved, hence
        // the move into a mutable lambda.
        cache.workers.push_back(engine::RunInBackground([todo = std::move(todo)]() mutable {
            for (auto& [file, promise] : todo) promise.set_value(engine::Texture::Load(file));
        }));
    }
}

void DecodeShippedPicturesInBackground() {
    std::vector<std::string> paths = icons::Files();
    std::error_code ec;
    const std::filesystem::path cars = std::filesystem::path(engine::Resources::Root()) / "cars";
    // With the error code, a missing cars folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(cars, ec))
        if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
    DecodeInBackground(paths);
}

std::shared_ptr<engine::Texture> PictureFile(const std::string& file) {
    if (file.empty()) return nullptr;
    Decoded decoded;
    {
        Cache& cache = TheCache();
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto it = cache.byFile.find(file);
        if (it == cache.byFile.end()) {
            std::promise<std::shared_ptr<engine::Texture>> now;
            now.set_value(engine::Texture::Load(file));
            it = cache.byFile.emplace(file, now.get_future().share()).first;
        }
        decoded = it->second;
    }
    // Waits after the lock is released, so a slow decode does not hold up requests for other
    // pictures.
    return decoded.get();
}

}  // namespace content
