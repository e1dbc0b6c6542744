/*
 * Finds the promo to show for one kind, from the built-in catalogue, the endpoint's answer or the
 * cached file. Load tries LoadLocal first, then sends a request whose answer lands in NewInfo, and
 * ParseData lets Choose weigh NewInfo against the cache. NewInfo outlives a single load and is
 * shared by both kinds, so an answer fetched for one can serve the other. The result leaves
 * through OnLoaded, which may fire before Load returns when no request is needed. Prefs remember,
 * for each kind, whether the built-in promo was used and which catalogue id was last cached.
 */
#include "crosspromo/AdInfoLoader.h"

#include <exception>
#include <filesystem>
#include <optional>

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

// Gives each kind its own Prefs entry, so one kind's first request or cached id does not affect
// the other's.
std::string Key(const char* prefix, CROSS_TYPE type) {
    return prefix + ToString(type);
}

// Runs the same lookup as ParseEntry without touching events or files, so an answer can be judged
// before it replaces NewInfo. LanguageNode fills lang, which FindEntry then needs.
bool HoldsEntry(const Catalogue& catalogue, const std::string& languageCode, CROSS_TYPE type) {
    std::string lang;
    const Catalogue* node = PromoCatalogue::LanguageNode(catalogue, languageCode, lang);
    return node && PromoCatalogue::FindEntry(*node, type, lang, CrossPromo::UniqueIdentifier);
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
        // Left empty when no endpoint is set; Load takes the empty string as the sign to work
        // offline.
        _serverRequestUrl = base + kPath;
    }
}

// Requests still running are cancelled because their callbacks hold a bare this.
AdInfoLoader::~AdInfoLoader() {
    for (auto& r : _requests) r.Cancel();
}

void AdInfoLoader::Load(CROSS_TYPE type) {
    // True means OnLoaded has already been raised with the built-in promo, so going on would
    // deliver a second result for the same load.
    if (LoadLocal(type)) return;
    if (_serverRequestUrl.empty()) {
        ParseData(type);
        return;
    }
    _serverUrl = _serverRequestUrl + "/" + CrossPromo::AppVersion.value() + "/" +
                 CrossPromo::Identifier.value() + "/" + CrossPromo::UniqueIdentifier.value();
    // Drops the handles whose client is gone, so the list does not grow with every load.
    std::erase_if(_requests, [](const PromoRequest& r) {
        auto c = r.client.lock();
        return !c;
    });
    // The callback may come after this loader is destroyed. The weak pointer expires together with
    // _alive, and it is tested before any member is touched.
    std::weak_ptr<bool> alive = _alive;
    _requests.push_back(GetText(
        _serverUrl, MaxCatalogueBytes(),
        [this, alive, type](bool ok, const std::string& body, const std::string& error) {
            if (alive.expired()) return;
            std::string why = error;
            // A body that is no catalogue would lose the last good one, and so would one
            // without a promo of this kind while an earlier answer has one.
            if (ok) {
                auto catalogue = PromoCatalogue::Read(body, why);
                if (!catalogue) {
                    // Applies only once an answer is held: the first readable one is taken even
                    // without a promo of this type. If NewInfo is held and an INCUT request brings
                    // a catalogue with only an INTER promo, that answer is refused and NewInfo
                    // stays.
                    ok = false;
                } else if (!NewInfo.empty() && !HoldsEntry(*catalogue, _systemLanguageCode, type)) {
                    ok = false;
                    why = "no " + ToString(type) + " promo in the answer";
                }
            }
            if (ok)
                NewInfo = body;
            else
                engine::Log::Warning("CROSS PROM: catalogue request failed: " + why);
            // Runs after a failure too, since an earlier NewInfo or the cached file may still give
            // a promo.
            ParseData(type);
        }));
}

// Serves the built-in promo once for each kind, and only while FirstPreloadLocal is set. A false
// return raises no event, so Load can go on to the endpoint.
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
    // The video ships with the app, so it counts as loaded without a file check or a download.
    entry->VideoLoaded = true;
    entry->LocalVideoPath = kLocalVideo;
    // Set only after every check has passed, so a failed attempt does not use up the first
    // request. It comes before OnLoaded so that a listener calling Load again does not get the
    // built-in promo twice.
    engine::Prefs::SetString(mark, "TRUE");
    OnLoaded.Invoke(std::make_shared<AdData>(std::move(*entry)));
    return true;
}

// Returns an empty string for an empty id and for a missing, oversized or unreadable file; Choose
// treats all of these as no cache.
std::string AdInfoLoader::ReadCache(const std::string& id) {
    if (id.empty()) return {};
    const std::string path = _dataPath + "/" + PromoCatalogue::CatalogueFileName(id);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    // When the size cannot be read, file_size returns the largest value of its type and sets ec,
    // so that case is refused here as well.
    if (std::filesystem::file_size(path, ec) > MaxCatalogueBytes() || ec) {
        engine::Log::Warning("CROSS PROM: cached catalogue " + path + " is too large; ignored");
        return {};
    }
    return engine::Files::ReadText(path).value_or(std::string());
}

void AdInfoLoader::ParseData(CROSS_TYPE type) {
    std::shared_ptr<AdData> result;
    // Whatever the outside texts hold, the load ends in a result, so its kind never stays loading.
    try {
        result = Choose(type);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("CROSS PROM: catalogue unusable: ") + e.what());
        result = nullptr;
    }
    // A null result becomes a placeholder that still carries the kind, so listeners can tell which
    // load ended.
    if (!result) {
        result = std::make_shared<AdData>();
        result->Id = "null";
        result->Type = type;
    }
    OnLoaded.Invoke(result);
}

// Picks between the new answer and the cache. With only a cached promo, that one is returned; with
// only a fresh one, it is saved and returned; with both, the fresh one wins and is written into
// the cached catalogue. With neither, OnFailed is raised and null returned.
std::shared_ptr<AdData> AdInfoLoader::Choose(CROSS_TYPE type) {
    const std::string idKey = Key("lastLoadedId", type);
    std::string id = engine::Prefs::GetString(idKey, "");
    std::shared_ptr<AdData> fresh;
    if (!NewInfo.empty()) {
        fresh = ParseEntry(NewInfo, type);
        // An answer without a promo of this kind leaves the cached catalogue and its id alone;
        // an empty id is never stored over one that finds the cache.
        std::string error;
        auto catalogue = fresh ? PromoCatalogue::Read(NewInfo, error) : std::nullopt;
        if (auto catalogueId = catalogue
                                   ? PromoCatalogue::CatalogueId(*catalogue, _systemLanguageCode)
                                   : std::nullopt) {
            // From here the cache is looked up by the answer's own id. Without a fresh promo, id
            // stays the one stored by an earlier load.
            id = *catalogueId;
            if (!id.empty()) engine::Prefs::SetString(idKey, id);
        }
    }
    OldInfo = ReadCache(id);

    if (OldInfo.empty() && NewInfo.empty()) {
        OnFailed.Invoke(type, "Dont have any json file");
        return nullptr;
    }
    std::shared_ptr<AdData> old = OldInfo.empty() ? nullptr : ParseEntry(OldInfo, type);
    if (!fresh && old) return old;
    if (fresh && !old) {
        SaveWith(NewInfo, *fresh);
        return fresh;
    }
    if (fresh && old) {
        // ParseEntry only saw that a file exists under the video's name. With another VideoUrl in
        // the cache that file may be the previous video, so it must not count as loaded.
        if (old->VideoUrl != fresh->VideoUrl) fresh->VideoLoaded = false;
        SaveWith(OldInfo, *fresh);
        return fresh;
    }
    OnFailed.Invoke(type, "Cant parse any json files");
    return nullptr;
}

// Returns null when the text gives no promo. An unreadable text and a missing language also raise
// OnFailed, while a missing entry is silent because Choose may still find one in the other text.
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
    // Path and flag are worked out from the disk here, whatever the text said about them.
    entry->LocalVideoPath = _dataPath + "/" + PromoCatalogue::VideoFileName(*entry);
    entry->VideoLoaded = engine::Files::Exists(entry->LocalVideoPath);
    return std::make_shared<AdData>(std::move(*entry));
}

// Parses text anew, puts the entry into it and writes the whole catalogue under the entry's id. If
// that fails, OnFailed is raised but nothing is returned, so Choose still delivers the promo.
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
    // The data folder may not exist before the first save.
    if (!engine::Files::IsFolder(_dataPath)) engine::Files::CreateFolder(_dataPath);
    engine::Files::WriteText(_dataPath + "/" + PromoCatalogue::CatalogueFileName(entry.Id),
                             PromoCatalogue::Write(*catalogue));
}

}  // namespace CrossPromoSystem
