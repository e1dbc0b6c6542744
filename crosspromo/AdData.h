#pragma once
// One promo of the catalogue, as the loaders fill it and the views show it.
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/CrossPromoEnums.h"

namespace CrossPromoSystem {

// The resource path of the built-in promo's video; every other LocalVideoPath is a file.
inline constexpr const char* kBuiltInVideo = "LocalAd/LocalVideo";
inline bool IsBuiltInVideo(std::string_view localVideoPath) {
    return localVideoPath == kBuiltInVideo;
}

struct AdData {
    std::string Id;  // "null" marks the placeholder of a failed load
    std::string LanguageCode;
    std::string Name;
    std::string BtnColor;     // interstitial only: hexadecimal without "#"
    std::string BtnTxtColor;  // interstitial only
    std::vector<std::string> Title;
    std::string CallToAction;
    std::string AppUrl;  // carries the device id
    std::string VideoUrl;
    std::string LocalVideoPath;  // the cached file, or the built-in video's resource path
    bool VideoLoaded = false;
    std::string PackageName;
    CROSS_TYPE Type = CROSS_TYPE::INTER;
};

}  // namespace CrossPromoSystem
