#pragma once
// The promo catalogue: the built-in one for the first request of each kind, the endpoint's
// answer, and the cached copy when the endpoint gives nothing. Every load ends in OnLoaded, with
// a promo or with the placeholder (Id "null"); failures are reported through OnFailed first.
#include <memory>
#include <string>
#include <vector>

#include "crosspromo/AdData.h"
#include "crosspromo/PromoDownload.h"
#include "engine/core/Event.h"

namespace engine {
class Settings;
}  // namespace engine

namespace CrossPromoSystem {

class AdInfoLoader {
public:
    AdInfoLoader();
    ~AdInfoLoader();
    AdInfoLoader(const AdInfoLoader&) = delete;
    AdInfoLoader& operator=(const AdInfoLoader&) = delete;

    void Load(CROSS_TYPE type);
    // Refuses a settings file whose [endpoints] promo is not a base address.
    static void AddSettingsChecks(engine::Settings& settings);

    std::string OldInfo;
    std::string NewInfo;
    engine::Event<CROSS_TYPE, std::string> OnFailed;
    engine::Event<std::shared_ptr<AdData>> OnLoaded;

    static constexpr const char* kLocalInfo = "LocalAd/LocalInfo";
    static constexpr const char* kLocalVideo = kBuiltInVideo;
    static constexpr const char* kPath = "/rest/games/getPromoList";

    const std::string& serverUrl() const { return _serverUrl; }
    const std::string& dataPath() const { return _dataPath; }

private:
    bool LoadLocal(CROSS_TYPE type);
    void ParseData(CROSS_TYPE type);
    // The result of ParseData; null for the placeholder.
    std::shared_ptr<AdData> Choose(CROSS_TYPE type);
    std::shared_ptr<AdData> ParseEntry(const std::string& text, CROSS_TYPE type);
    void SaveWith(const std::string& text, const AdData& entry);
    std::string ReadCache(const std::string& id);

    std::string _serverRequestUrl;
    std::string _fileName = "adinfo.json";
    std::string _defauldLanguageCode = "EN";
    std::string _systemLanguageCode;
    std::string _serverUrl;
    std::string _dataPath;
    std::vector<PromoRequest> _requests;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace CrossPromoSystem
