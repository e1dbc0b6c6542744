#pragma once
// The global ad strategies a build can install, by the name the setting [ads] strategy gives.
#include <memory>
#include <string>
#include <vector>

#include "ads/IGlobalAdController.h"

namespace engine {
class Settings;
}

namespace GlobalAdsService {

class AdStrategies {
public:
    static const std::vector<std::string>& Names();
    // "default, splash_inter, ..." for messages.
    static std::string NameList();
    // Null for a name not in Names().
    static std::shared_ptr<IGlobalAdController> Make(const std::string& name);
    // False with a message naming the choices when [ads] strategy is not one of them.
    static bool Validate(const engine::Settings& settings, std::string& error);
    // Installs the configured strategy with GlobalAds::Init; an unknown name (refused at start
    // already) gets one error line and the default strategy.
    static void InstallConfigured();
};

}  // namespace GlobalAdsService
