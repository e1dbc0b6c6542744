/*
 * Connects the SDK to the ad layer through an adapter that keeps no state of its own. Calls the ad
 * layer makes on its IAdsSdk interface are forwarded to Zelvane, Utils or NativeBridge, and their
 * results come back unchanged. ConnectAds installs the adapter and the day-placement starter.
 */
#include "sdk/AdsConnection.h"

#include <memory>

#include "ads/AdsSdk.h"
#include "ads/DayPlacementService.h"
#include "sdk/NativeBridge.h"
#include "sdk/Utils.h"
#include "sdk/Zelvane.h"

namespace ZelvaneSDK {
namespace {

class ZelvaneAdsSdk final : public GlobalAdsService::IAdsSdk {
public:
    void Init() override { Zelvane::Init(); }
    void SetUpAdIds() override { Zelvane::SetUpAdIds(); }
    std::string GetPlacementByKey(const std::string& key) override {
        return Zelvane::GetPlacementByKey(key);
    }
    bool HasInternet() override { return Zelvane::HasInternet(); }
    bool IsClientTrust() override { return Utils::IsClientTrust(); }

    engine::JavaRef CurrentActivity() override { return NativeBridge::CurrentActivity(); }
    std::optional<engine::JavaValue> Call(const engine::JavaRef& object, const std::string& method,
                                          const engine::JavaArgs& args) override {
        return NativeBridge::Call(object, method, args);
    }
    engine::JavaRef NewProxy(const std::string& interfaceName,
                             engine::JavaProxyHandler handler) override {
        // The handler arrived by value, so it is moved on instead of copied.
        return NativeBridge::NewProxy(interfaceName, std::move(handler));
    }
    std::optional<bool> AsBool(const std::optional<engine::JavaValue>& value,
                               const std::string& method) override {
        return NativeBridge::AsBool(value, method);
    }
};

}  // namespace

void ConnectAds() {
    // A starter that is already set is kept.
    if (!Zelvane::DayPlacementStarter)
        Zelvane::DayPlacementStarter = [] { return DayPlacementService::Init(); };
    // Checked apart from the starter, so either half can be filled in when the other is already
    // there; an existing connection is not replaced.
    if (!GlobalAdsService::AdsSdk::Connected())
        GlobalAdsService::AdsSdk::Connect(std::make_shared<ZelvaneAdsSdk>());
}

}  // namespace ZelvaneSDK
