/*
 * Downloads a video into memory and passes the bytes to the file worker, marking the AdData only
 * after the write has succeeded. Both callbacks first test a weak copy of _alive, so once the
 * loader is destroyed they change and report nothing.
 */
#include "crosspromo/VideoLoader.h"

#include "crosspromo/PromoCatalogue.h"
#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace CrossPromoSystem {

VideoLoader::VideoLoader() : _dataPath(engine::Platform::PersistentDataPath()) {}

VideoLoader::~VideoLoader() {
    // This covers downloads only; a write already handed over goes on, and its callback is stopped
    // by _alive.
    for (auto& r : _requests) r.Cancel();
}

void VideoLoader::Load(std::shared_ptr<AdData> data, std::function<void(bool)> loaded) {
    if (!data) return;
    auto report = [loaded](bool ok) {
        if (loaded) loaded(ok);
    };
    std::erase_if(_requests, [](const PromoRequest& r) { return r.client.expired(); });
    std::weak_ptr<bool> alive = _alive;
    const std::string path = _dataPath + "/" + PromoCatalogue::VideoFileName(*data);
    _requests.push_back(GetBytes(
        data->VideoUrl, MaxVideoBytes(),
        [alive, data, path, report](bool ok, std::vector<std::uint8_t>& bytes,
                                    const std::string& error) {
            if (alive.expired()) return;
            // An empty body counts as a failure even when the request succeeded, so it never
            // replaces a file in the cache.
            if (!ok || bytes.empty()) {
                engine::Log::Warning("CROSS PROM: video download failed: " +
                                     (ok ? std::string("empty answer") : error));
                report(false);
                return;
            }
            PromoFileJobs::Write(path, std::move(bytes), [alive, data, path, report](bool written) {
                if (alive.expired()) return;
                if (written) {
                    data->VideoLoaded = true;
                    data->LocalVideoPath = path;
                }
                report(written);
            });
        }));
}

}  // namespace CrossPromoSystem
