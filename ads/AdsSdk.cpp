/*
 * Keeps the one connected SDK in a function-local static and hands out a fallback object while it
 * is empty, so callers of Get need no null check.
 */
#include "ads/AdsSdk.h"

#include <utility>

#include "engine/log/Log.h"

namespace GlobalAdsService {
namespace {

class NoSdk final : public QuietSdk {
public:
    NoSdk() : QuietSdk(false, false) {}
    void Init() override { engine::Log::Error("Ads: no SDK is connected; the SDK does not boot"); }
};

std::shared_ptr<IAdsSdk>& Current() {
    static std::shared_ptr<IAdsSdk> sdk;
    return sdk;
}

}  // namespace

void AdsSdk::Connect(std::shared_ptr<IAdsSdk> sdk) {
    // Replacing the SDK releases the previous one, so a reference from Get must not be kept across
    // this.
    Current() = std::move(sdk);
}

bool AdsSdk::Connected() {
    return Current() != nullptr;
}

IAdsSdk& AdsSdk::Get() {
    static NoSdk none;
    IAdsSdk* sdk = Current().get();
    return sdk ? *sdk : none;
}

}  // namespace GlobalAdsService
