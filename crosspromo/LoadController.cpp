/*
 * Runs a promo load in two stages. Load marks the kind as busy and asks the catalogue loader,
 * whose answer arrives in Loaded; there the data is stored and the video is accepted, checked or
 * downloaded. The outcome of the video stage goes through Finish, which frees the kind and
 * reports. Each kind has its own mark and data, so the two can load side by side.
 */
#include "crosspromo/LoadController.h"

#include "crosspromo/CrossPromoLogger.h"

namespace CrossPromoSystem {

using Log::CrossPromoLogger;

LoadController::LoadController()
    : _adInfoLoader(std::make_unique<AdInfoLoader>()),
      _videoLoader(std::make_unique<VideoLoader>()) {
    // Both loaders die with this controller, so their handlers may hold it.
    _adInfoLoader->OnLoaded.Add([this](std::shared_ptr<AdData> data) { Loaded(data); });
    _adInfoLoader->OnFailed.Add([](CROSS_TYPE type, std::string message) {
        CrossPromoLogger::LogErrorEvent(type, message);
    });
}

LoadController::~LoadController() = default;

void LoadController::Load(CROSS_TYPE type) {
    if (LoadingMark(type)) return;
    (type == CROSS_TYPE::INCUT ? VideoIncutData : InterstitialData).reset();
    // Set before the loader is called, so an answer that arrives inside the call can clear it; set
    // afterwards, the mark would stay on and block later loads.
    LoadingMark(type) = true;
    _adInfoLoader->Load(type);
    CrossPromoLogger::LogEvent(type, CROSS_EVENT::REQUEST);
}

void LoadController::Finish(CROSS_TYPE type, bool success) {
    CrossPromoLogger::LogEvent(type, success ? CROSS_EVENT::LOADED : CROSS_EVENT::FAILED_LOAD);
    LoadingMark(type) = false;
    // Comes last, with the mark already cleared, so a handler may start the next load of the same
    // kind.
    OnLoaded.Invoke(type, success);
}

void LoadController::Loaded(const std::shared_ptr<AdData>& data) {
    if (!data) return;
    const CROSS_TYPE type = data->Type;
    (type == CROSS_TYPE::INCUT ? VideoIncutData : InterstitialData) = data;
    if (data->Id == "null") {
        LoadingMark(type) = false;
        CrossPromoLogger::LogEvent(type, CROSS_EVENT::FAILED_LOAD);
        OnLoaded.Invoke(type, false);
        return;
    }
    if (data->VideoLoaded && IsBuiltInVideo(data->LocalVideoPath)) {
        Finish(type, true);
        return;
    }
    auto done = [this, type](bool success) { Finish(type, success); };
    // A cached file counts only once it plays; a missing one is downloaded.
    if (data->VideoLoaded)
        _videoLoader->Check(data, done);
    else
        _videoLoader->Load(data, done);
}

}  // namespace CrossPromoSystem
