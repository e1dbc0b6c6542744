/*
 * Stores the current controller in a function-local static that starts out with the empty one, so
 * Current has an object to return even before Init.
 */
#include "ads/GlobalAds.h"

#include <vector>

#include "ads/EmptyGlobalAdsController.h"
#include "engine/log/Log.h"

namespace GlobalAdsService {
namespace {

struct Holder {
    std::shared_ptr<IGlobalAdController> _globalAdController =
        std::make_shared<EmptyGlobalAdsController>();
    // Entries are only added, so replaced controllers live until the program ends.
    std::vector<std::shared_ptr<IGlobalAdController>> replaced;
};

Holder& State() {
    static Holder holder;
    return holder;
}

}  // namespace

void GlobalAds::Init(std::shared_ptr<IGlobalAdController> globalAdController) {
    if (!globalAdController) {
        engine::Log::Error("GlobalAds.Init without a controller; the current one stays");
        return;
    }
    Holder& h = State();
    // Installing the current controller again adds no entry, but its Init still runs again.
    if (h._globalAdController != globalAdController)
        h.replaced.push_back(std::move(h._globalAdController));
    h._globalAdController = std::move(globalAdController);
    h._globalAdController->Init();
}

IGlobalAdController& GlobalAds::Current() {
    return *State()._globalAdController;
}

}  // namespace GlobalAdsService
