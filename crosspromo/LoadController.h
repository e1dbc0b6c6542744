#pragma once
// Drives a promo load of each kind: the catalogue, then the video when it is not on the device
// yet; reports OnLoaded(kind, success) once per load. A load of a kind that is running is
// ignored.
#include <memory>

#include "crosspromo/AdData.h"
#include "crosspromo/AdInfoLoader.h"
#include "crosspromo/VideoLoader.h"
#include "engine/core/Event.h"

namespace CrossPromoSystem {

class LoadController {
public:
    LoadController();
    ~LoadController();
    LoadController(const LoadController&) = delete;
    LoadController& operator=(const LoadController&) = delete;

    void Load(CROSS_TYPE type);

    // The last result of each kind; empty while a load of that kind runs.
    std::shared_ptr<AdData> InterstitialData;
    std::shared_ptr<AdData> VideoIncutData;
    engine::Event<CROSS_TYPE, bool> OnLoaded;

    std::shared_ptr<AdData> DataOf(CROSS_TYPE type) const {
        return type == CROSS_TYPE::INCUT ? VideoIncutData : InterstitialData;
    }
    bool IsLoading(CROSS_TYPE type) const {
        return type == CROSS_TYPE::INCUT ? _inLoadingVideoIncut : _inLoadingInterstitial;
    }
    AdInfoLoader& adInfoLoader() { return *_adInfoLoader; }

private:
    void Loaded(const std::shared_ptr<AdData>& data);
    void Finish(CROSS_TYPE type, bool success);
    bool& LoadingMark(CROSS_TYPE type) {
        return type == CROSS_TYPE::INCUT ? _inLoadingVideoIncut : _inLoadingInterstitial;
    }

    std::unique_ptr<AdInfoLoader> _adInfoLoader;
    std::unique_ptr<VideoLoader> _videoLoader;
    bool _inLoadingVideoIncut = false;
    bool _inLoadingInterstitial = false;
};

}  // namespace CrossPromoSystem
