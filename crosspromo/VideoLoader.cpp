/*
 * Fetches a promo video in three stages, each started by the callback of the one before: download
 * into memory, write to the cache, check that it plays. The outcome is left in the shared AdData
 * and reported through the caller's callback. Callbacks hold a weak reference to _alive, which
 * expires with the loader, so a late answer changes nothing and reports nothing.
 */
#include "crosspromo/VideoLoader.h"

#include "crosspromo/PromoCatalogue.h"
#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/video/VideoCheck.h"

namespace CrossPromoSystem {

VideoLoader::VideoLoader() : _dataPath(engine::Platform::PersistentDataPath()) {}

VideoLoader::~VideoLoader() {
    for (auto& r : _requests) r.Cancel();
}

// Null data returns without calling loaded.
void VideoLoader::Load(std::shared_ptr<AdData> data, std::function<void(bool)> loaded) {
    if (!data) return;
    auto report = [loaded](bool ok) {
        if (loaded) loaded(ok);
    };
    // Requests whose client is gone are dropped here, so the list does not grow with every load.
    std::erase_if(_requests, [](const PromoRequest& r) { return r.client.expired(); });
    std::weak_ptr<bool> alive = _alive;
    const std::string path = _dataPath + "/" + PromoCatalogue::VideoFileName(*data);
    _requests.push_back(
        GetBytes(data->VideoUrl, MaxVideoBytes(),
                 [this, alive, data, path, report](bool ok, std::vector<std::uint8_t>& bytes,
                                                   const std::string& error) {
                     // Has to come first: this may already be destroyed, and Check below is called
                     // through it.
                     if (alive.expired()) return;
                     if (!ok || bytes.empty()) {
                         engine::Log::Warning("CROSS PROM: video download failed: " +
                                              (ok ? std::string("empty answer") : error));
                         report(false);
                         return;
                     }
                     PromoFileJobs::Write(path, std::move(bytes),
                                          [this, alive, data, path, report](bool written) {
                                              if (alive.expired()) return;
                                              if (!written) return report(false);
                                              // Set only after a successful write, so Check is not
                                              // pointed at a file that was not stored.
                                              data->LocalVideoPath = path;
                                              Check(data, report);
                                          });
                 }));
}

void VideoLoader::Check(std::shared_ptr<AdData> data, std::function<void(bool)> loaded) {
    if (!data) return;
    data->VideoLoaded = false;
    std::weak_ptr<bool> alive = _alive;
    // Copied, so the file removed below is the one that was checked, even if LocalVideoPath
    // changes meanwhile.
    const std::string path = data->LocalVideoPath;
    engine::VideoChecks::Check(
        path, [alive, data, path, loaded](engine::VideoCheckResult result, const std::string& why) {
            if (alive.expired()) return;
            // Results other than Plays all report false, but Unplayable alone deletes the file.
            const bool plays = result == engine::VideoCheckResult::Plays;
            if (!plays) {
                // Without the decoder the file may be good: it stays for a run that has one.
                const bool drop = result == engine::VideoCheckResult::Unplayable;
                engine::Log::Warning("CROSS PROM: promo video " + path + " cannot play: " + why +
                                     (drop ? "; dropped" : ""));
                if (drop) PromoFileJobs::Remove(path);
            }
            data->VideoLoaded = plays;
            if (loaded) loaded(plays);
        });
}

}  // namespace CrossPromoSystem
