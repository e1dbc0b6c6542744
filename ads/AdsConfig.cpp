/*
 * Builds one id record per network on first use and hands out references to those same objects.
 * Facebook and AdMob take their iOS ids from the settings table, while Unity and IronSource start
 * from literals.
 */
#include "ads/AdsConfig.h"

#include <string>

#include "engine/platform/Settings.h"

namespace AdsSystem {
namespace {

// Android ids start empty: the native plug-in supplies them at start-up.
Id IosOnly(const engine::Settings& settings, const std::string& key) {
    // For network "facebook" and the banner, the full key is "ads.facebook.ios_banner".
    return Id("", settings.GetString("ads." + key));
}

AdIds FromSettings(const engine::Settings& s, const std::string& network) {
    // The ids are positional: app, rewarded, banner, interstitial. They share one type, so a
    // swapped pair would still compile.
    return AdIds(IosOnly(s, network + ".ios_app_id"), IosOnly(s, network + ".ios_rewarded"),
                 IosOnly(s, network + ".ios_banner"), IosOnly(s, network + ".ios_interstitial"),
                 false, false, false, false);
}

struct Records {
    AdIds facebook, admob, unity, ironSource;

    Records() {
        // Settings are read once, here, so they must be loaded before the first accessor call;
        // later changes to them do not reach the records.
        const engine::Settings& s = engine::Settings::Current();
        facebook = FromSettings(s, "facebook");
        admob = FromSettings(s, "admob");
        unity = AdIds(Id(""), Id("rewardedVideo"), Id("banner"), Id("video"), false, false, false,
                      false);
        ironSource = AdIds(Id(""), Id(""), Id(""), Id(""), false, false, false, false);
    }
};

Records& All() {
    // A function-local static keeps the addresses stable for controllers that hold them.
    static Records records;
    return records;
}

}  // namespace

AdIds& AdsConfig::Facebook() {
    return All().facebook;
}
AdIds& AdsConfig::AdMob() {
    return All().admob;
}
AdIds& AdsConfig::Unity() {
    return All().unity;
}
AdIds& AdsConfig::IronSource() {
    return All().ironSource;
}

}  // namespace AdsSystem
