#include "crosspromo/AdInfoLoader.h"

#include <filesystem>

#include "crosspromo/CrossPromo.h"
#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/LanguageHelper.h"
#include "crosspromo/PromoCatalogue.h"
#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"

namespace CrossPromoSystem {
namespace {

std::string Key(const char* prefix, CROSS_TYPE type) {
    return prefix + ToString(type);
}

}  // namespace

void AdInfoLoader::AddSettingsChecks(engine::Settings& settings) {
    settings.AddCheck("endpoints.promo", [](const engine::Settings& s, std::string& error) {
        return s.ExpectBaseAddress("endpoints.promo", error);
    });
}

AdInfoLoader::AdInfoLoader()
    : _systemLanguageCode(LanguageHelper::GetLanguageCode()),
      _dataPath(engine::Platform::PersistentDataPath()) {
    const std::string base = engine::Settings::Current().GetString("endpoints.promo");
    if (base.empty()) {
        Log::CrossPromoLogger::LocalLog(
            "CROSS PROM: no promo endpoint set ([endpoints] promo): offline, built-in and cached "
            "promos only");
    } else {
        _serverRequestUrl = base + kPath;
    }
}

AdInfoLoader::~AdInfoLoader() {
    for (auto& r : _requests) r.Cancel();
}

void AdInfoLoader::Load(CROSS_TYPE type) {
    if (LoadLocal(type)) return;
    if (_serverRequestUrl.empty()) {
        ParseData(type);
        return;
    }
    _serverUrl = _serverRequestUrl + "/" + CrossPromo::AppVersion.value() + "/" +
                 CrossPromo::Identifier.value() + "/" + CrossPromo::UniqueIdentifier.value();
    std::erase_if(_requests, [](const PromoRequest& r) {
        auto c = r.client.lock();
        return !c;
    });
    std::weak_ptr<bool> alive = _alive;
    _requests.push_back(
        GetText(_serverUrl, MaxCatalogueBytes(),
                [this, alive, type](bool ok, const std::string& body, const std::string& error) {
                    if (alive.expired()) return;
                    std::string why = error;
                    // A body that is no catalogue would lose the last good one.
                    if (ok && !PromoCatalogue::Read(body, why)) ok = false;
                    if (ok)
                        NewInfo = body;
                    else
                        engine::Log::Warning("CROSS PROM: catalogue request failed: " + why);
                    ParseData(type);
                }));
}

bool AdInfoLoader::LoadLocal(CROSS_TYPE type) {
    const std::string mark = Key("FirstRequest", type);
    if (engine::Prefs::HasKey(mark) || !CrossPromo::FirstPreloadLocal) return false;
    if (!engine::Resources::Exists(kLocalInfo)) return false;
    const std::string text = engine::Resources::LoadText(kLocalInfo);
    if (text.empty()) return false;
    std::string error;
    auto catalogue = PromoCatalogue::Read(text, error);
    if (!catalogue) return false;
    std::string lang;
    const Catalogue* node = PromoCatalogue::LanguageNode(*catalogue, _systemLanguageCode, lang);
    if (!node) return false;
    auto entry = PromoCatalogue::FindEntry(*node, type, lang, CrossPromo::UniqueIdentifier);
    if (!entry) return false;
    entry->VideoLoaded = true;
    entry->LocalVideoPath = kLocalVideo;
    engine::Prefs::SetString(mark, "TRUE");
    OnLoaded.Invoke(std::make_shared<AdData>(std::move(*entry)));
    return true;
}

std::string AdInfoLoader::ReadCache(const std::string& id) {
    if (id.empty()) return {};
    const std::string path = _dataPath + "/" + PromoCatalogue::CatalogueFileName(id);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    if (std::filesystem::file_size(path, ec) > MaxCatalogueBytes() || ec) {
        engine::Log::Warning("CROSS PROM: cached catalogue " + path + " is too large; ignored");
        return {};
    }
    return engine::Files::ReadText(path).value_or(std::string());
}

void AdInfoLoader::ParseData(CROSS_TYPE type) {
    auto result = std::make_shared<AdData>();
    result->Id = "null";
    result->Type = type;

    std::string id;
    const std::string idKey = Key("lastLoadedId", type);
    if (NewInfo.empty()) {
        id = engine::Prefs::GetString(idKey, "");
    } else {
        std::string error;
        if (auto catalogue = PromoCatalogue::Read(NewInfo, error))
            if (auto catalogueId = PromoCatalogue::CatalogueId(*catalogue, _systemLanguageCode)) {
                id = *catalogueId;
                engine::Prefs::SetString(idKey, id);
            }
    }
    OldInfo = ReadCache(id);

    if (OldInfo.empty() && NewInfo.empty()) {
        OnFailed.Invoke(type, "Dont have any json file");
        OnLoaded.Invoke(result);
        return;
    }
    std::shared_ptr<AdData> fresh = NewInfo.empty() ? nullptr : ParseEntry(NewInfo, type);
    std::shared_ptr<AdData> old = OldInfo.empty() ? nullptr : ParseEntry(OldInfo, type);
    if (!fresh && old) {
        result = old;
    } else if (fresh && !old) {
        SaveWith(NewInfo, *fresh);
        result = fresh;
    } else if (fresh && old) {
        if (old->VideoUrl != fresh->VideoUrl) fresh->VideoLoaded = false;
        SaveWith(OldInfo, *fresh);
        result = fresh;
    } else {
        OnFailed.Invoke(type, "Cant parse any json files");
    }
    OnLoaded.Invoke(result);
}

std::shared_ptr<AdData> AdInfoLoader::ParseEntry(const std::string& text, CROSS_TYPE type) {
    std::string error;
    auto catalogue = PromoCatalogue::Read(text, error);
    if (!catalogue) {
        engine::Log::Warning("CROSS PROM: catalogue text refused: " + error);
        OnFailed.Invoke(type, "Dont have parse data for " + ToString(type));
        return nullptr;
    }
    std::string lang;
    const Catalogue* node = PromoCatalogue::LanguageNode(*catalogue, _systemLanguageCode, lang);
    if (!node) {
        OnFailed.Invoke(type, "Dont have language " + lang + " " + ToString(type));
        return nullptr;
    }
    auto entry = PromoCatalogue::FindEntry(*node, type, lang, CrossPromo::UniqueIdentifier);
    if (!entry) return nullptr;
    entry->LocalVideoPath = _dataPath + "/" + PromoCatalogue::VideoFileName(*entry);
    entry->VideoLoaded = engine::Files::Exists(entry->LocalVideoPath);
    return std::make_shared<AdData>(std::move(*entry));
}

void AdInfoLoader::SaveWith(const std::string& text, const AdData& entry) {
    std::string error;
    auto catalogue = PromoCatalogue::Read(text, error);
    if (!catalogue) {
        OnFailed.Invoke(entry.Type, "Dont have parse data to change");
        return;
    }
    if (!PromoCatalogue::Rewrite(*catalogue, _systemLanguageCode, entry)) {
        OnFailed.Invoke(entry.Type, "Dont have language to change");
        return;
    }
    if (!engine::Files::IsFolder(_dataPath)) engine::Files::CreateFolder(_dataPath);
    engine::Files::WriteText(_dataPath + "/" + PromoCatalogue::CatalogueFileName(entry.Id),
                             catalogue->dump());
}

}  // namespace CrossPromoSystem
