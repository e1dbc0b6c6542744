#pragma once
// What the ad layer needs of the maker's SDK. The SDK sits above the ad layer (its bootstrap
// copies the plug-in's request order and ad ids down into it, its event logger listens to the ad
// log), so the global controllers reach it only through this interface, which the SDK connects
// before the first controller is installed. Unconnected, every call is a no-op that answers
// "no" and the SDK's boot is reported as an error line.
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/JavaBridge.h"

namespace GlobalAdsService {

class IAdsSdk {
public:
    virtual ~IAdsSdk() = default;

    // The SDK's boot; repeated calls are harmless.
    virtual void Init() = 0;
    // Re-reads the plug-in's request order and ad ids into the ad layer (Android only).
    virtual void SetUpAdIds() = 0;
    virtual std::string GetPlacementByKey(const std::string& key) = 0;
    virtual bool HasInternet() = 0;
    virtual bool IsClientTrust() = 0;

    // The plug-in's bridge, with its failures contained (one error line, an empty answer).
    virtual engine::JavaRef CurrentActivity() = 0;
    virtual std::optional<engine::JavaValue> Call(const engine::JavaRef& object,
                                                  const std::string& method,
                                                  const engine::JavaArgs& args) = 0;
    virtual engine::JavaRef NewProxy(const std::string& interfaceName,
                                     engine::JavaProxyHandler handler) = 0;
    virtual std::optional<bool> AsBool(const std::optional<engine::JavaValue>& value,
                                       const std::string& method) = 0;
};

// An SDK with nothing to tell: no placements, no bridge to a plug-in, client trust and
// connectivity as given. Unconnected, the ad layer has one that trusts nobody; a tool that plays
// the ad layer by itself (adchaos) connects one that trusts the client.
class QuietSdk : public IAdsSdk {
public:
    QuietSdk(bool clientTrust, bool internet) : _clientTrust(clientTrust), _internet(internet) {}

    void Init() override {}
    void SetUpAdIds() override {}
    std::string GetPlacementByKey(const std::string&) override { return {}; }
    bool HasInternet() override { return _internet; }
    bool IsClientTrust() override { return _clientTrust; }
    engine::JavaRef CurrentActivity() override { return {}; }
    std::optional<engine::JavaValue> Call(const engine::JavaRef&, const std::string&,
                                          const engine::JavaArgs&) override {
        return std::nullopt;
    }
    engine::JavaRef NewProxy(const std::string&, engine::JavaProxyHandler) override { return {}; }
    std::optional<bool> AsBool(const std::optional<engine::JavaValue>&,
                               const std::string&) override {
        return std::nullopt;
    }

private:
    bool _clientTrust, _internet;
};

class AdsSdk {
public:
    // Process-wide: the SDK is one for the process, like the static services around it.
    static void Connect(std::shared_ptr<IAdsSdk> sdk);
    static bool Connected();
    static IAdsSdk& Get();
};

}  // namespace GlobalAdsService
