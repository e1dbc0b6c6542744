/*
 * Turns the setting ads.strategy into a global ad controller and installs it. Names feeds the
 * validation and the messages, while Make holds the matching constructors, so a new strategy has
 * to be added to both. InstallConfigured ties them together and falls back to the default
 * controller.
 */
#include "ads/AdStrategies.h"

#include "ads/CrossPromoStrategies.h"
#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"
#include "ads/SplashAdInter.h"
#include "ads/ZelvaneGlobalAdsDefauld.h"
#include "engine/log/Log.h"
#include "engine/platform/Settings.h"

namespace GlobalAdsService {

const std::vector<std::string>& AdStrategies::Names() {
    static const std::vector<std::string> names = {"default",     "splash_inter", "splash_cross",
                                                   "cross_incut", "ironsource",   "native"};
    return names;
}

std::string AdStrategies::NameList() {
    std::string out;
    // The separator is empty only before the first name, giving "default, splash_inter" after two
    // rounds.
    for (const std::string& n : Names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The match is exact, including case, and every successful call builds a new controller.
std::shared_ptr<IGlobalAdController> AdStrategies::Make(const std::string& name) {
    if (name == "default") return std::make_shared<DefauldGlobalAdController>();
    if (name == "splash_inter") return std::make_shared<SplashAdInter>();
    if (name == "splash_cross") return std::make_shared<SplashCrossInter>();
    if (name == "cross_incut") return std::make_shared<CrossVideoInCutAndAds>();
    if (name == "ironsource") return std::make_shared<IronSourceAdAndIncutController>();
    if (name == "native") return std::make_shared<ZelvaneGlobalAdsDefauld>();
    return nullptr;
}

bool AdStrategies::Validate(const engine::Settings& settings, std::string& error) {
    // The fallback "default" is itself a listed name, so leaving the setting out passes
    // validation.
    const std::string name = settings.GetString("ads.strategy", "default");
    for (const std::string& n : Names())
        if (n == name) return true;
    error = "ads.strategy: unknown strategy '" + name + "' (" + NameList() + ")";
    return false;
}

void AdStrategies::InstallConfigured() {
    std::string error;
    const engine::Settings& settings = engine::Settings::Current();
    std::shared_ptr<IGlobalAdController> controller;
    if (Validate(settings, error))
        controller = Make(settings.GetString("ads.strategy", "default"));
    else
        engine::Log::Error(error + "; the default strategy serves");
    // Covers a refused name as well as a listed one that Make does not know, so Init is not handed
    // a null controller.
    if (!controller) controller = std::make_shared<DefauldGlobalAdController>();
    GlobalAds::Init(std::move(controller));
}

}  // namespace GlobalAdsService
