/*
 * Holds the connected SDK and gives callers a reference that works even when there is none. Get
 * picks between the connected object and a built-in substitute on each call, so a later Connect
 * takes effect at the next Get.
 */
#include "ads/AdsSdk.h"

#include <utility>

#include "engine/log/Log.h"

namespace GlobalAdsService {
namespace {

class NoSdk final : public IAdsSdk {
public:
    void Init() override { engine::Log::Error("Ads: no SDK is connected; the SDK does not boot"); }
    void SetUpAdIds() override {}
    std::string GetPlacementByKey(const std::string&) override { return {}; }
    bool HasInternet() override { return false; }
    bool IsClientTrust() override { return false; }
    engine::JavaRef CurrentActivity() override { return {}; }
    std::optional<engine::JavaValue> Call(const engine::JavaRef&, const std::string&,
                                          const engine::JavaArgs&) override {
        // An empty optional means that no answer came, which callers can tell apart from a real
        // false or an empty value.
        return std::nullopt;
    }
    engine::JavaRef NewProxy(const std::string&, engine::JavaProxyHandler) override { return {}; }
    std::optional<bool> AsBool(const std::optional<engine::JavaValue>&,
                               const std::string&) override {
        return std::nullopt;
    }
};

std::shared_ptr<IAdsSdk>& Current() {
    static std::shared_ptr<IAdsSdk> sdk;
    return sdk;
}

}  // namespace

void AdsSdk::Connect(std::shared_ptr<IAdsSdk> sdk) {
    // Replaces the previous SDK; passing null disconnects it. References from an earlier Get may
    // then dangle, so do not store them.
    Current() = std::move(sdk);
}

bool AdsSdk::Connected() {
    return Current() != nullptr;
}

IAdsSdk& AdsSdk::Get() {
    // Static, because the returned reference must outlive this call.
    static NoSdk none;
    IAdsSdk* sdk = Current().get();
    return sdk ? *sdk : none;
}

}  // namespace GlobalAdsService
