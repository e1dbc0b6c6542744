/*
 * Loads six tables of ad ids from a JSON file and writes today's entries into the shared AdsConfig
 * records. Init loads the tables if nobody has tried yet, builds the date key and looks up one id
 * per network and ad type; the accessors load in the same lazy way. All state sits in one
 * run-scoped Tables object. Because the records are overwritten in place, Init has to run before
 * whatever reads the iOS ids from them.
 */
#include "ads/DayPlacementService.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "ads/AdsConfig.h"
#include "base/RunScoped.h"
#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "session/Clock.h"

namespace ZelvaneSDK {
namespace {

// Same order as the array in ByName, which pairs names and tables by index; a change to one needs
// the same change in the other.
constexpr const char* kTableNames[] = {"fb_inter", "fb_banner", "fb_rewarded",
                                       "ad_inter", "ad_banner", "ad_rewarded"};

struct Tables {
    DayPlacementService::Table _fb_inter, _fb_banner, _fb_rewarded;
    DayPlacementService::Table _ad_inter, _ad_banner, _ad_rewarded;
    std::string fb_app_id, admob_app_id;
    std::string _dateKey;
    // tried is set by the first attempt even if it fails, so later accessors do not read the file
    // and log the error again; loaded is set only by a successful parse.
    bool loaded = false, tried = false;

    DayPlacementService::Table* ByName(const std::string& name) {
        DayPlacementService::Table* all[] = {&_fb_inter, &_fb_banner, &_fb_rewarded,
                                             &_ad_inter, &_ad_banner, &_ad_rewarded};
        for (size_t i = 0; i < 6; ++i)
            if (name == kTableNames[i]) return all[i];
        return nullptr;
    }
};

Tables& T() {
    return RunScoped<Tables>::Get();
}

// Ids are short printable texts; anything else in the file is refused whole.
bool UsableId(const nlohmann::json& v) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > 128) return false;
    // Admits printable ASCII without the space. Bytes above 0x7f are refused whether char is
    // signed (negative, below 0x21) or unsigned (above 0x7e).
    for (char c : s)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

bool Parse(const std::string& text, Tables& out, std::string& error) {
    // With exceptions switched off, malformed text comes back as a discarded value instead of a
    // throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    const auto tables = doc.find("tables");
    if (tables == doc.end() || !tables->is_object()) {
        error = "no \"tables\" object";
        return false;
    }
    // Filled on the side and moved into out only at the end, so a bad entry in the last table
    // cannot leave a mix of old and new ones.
    Tables fresh;
    for (const char* name : kTableNames) {
        const auto t = tables->find(name);
        if (t == tables->end() || !t->is_object()) {
            error = std::string("no table ") + name;
            return false;
        }
        DayPlacementService::Table& table = *fresh.ByName(name);
        for (const auto& [key, value] : t->items()) {
            if (key.empty() || key.size() > 32 || !UsableId(value)) {
                error = std::string("table ") + name + ": bad entry '" + key + "'";
                return false;
            }
            table[key] = value.get<std::string>();
        }
        // Required so that a lookup for a day the table lacks still yields an id.
        if (!table.count(DayPlacementService::_default)) {
            error = std::string("table ") + name + " has no \"default\" entry";
            return false;
        }
    }
    // The app ids are optional: a missing or unusable one stays empty and does not fail the parse.
    for (auto [field, target] : {std::pair{"fb_app_id", &fresh.fb_app_id},
                                 std::pair{"admob_app_id", &fresh.admob_app_id}}) {
        const auto v = doc.find(field);
        if (v != doc.end() && UsableId(*v)) *target = v->get<std::string>();
    }
    // The move below replaces the whole object, so the key already built has to be carried over.
    fresh._dateKey = out._dateKey;
    fresh.loaded = fresh.tried = true;
    out = std::move(fresh);
    return true;
}

bool EnsureLoaded() {
    Tables& t = T();
    if (!t.tried) DayPlacementService::SetDayPlacement();
    return t.loaded;
}

}  // namespace

bool DayPlacementService::SetDayPlacement() {
    return SetDayPlacement(engine::Platform::ShippedDataPath() + "/" + kDataFile);
}

bool DayPlacementService::SetDayPlacement(const std::string& path) {
    Tables& t = T();
    t.tried = true;
    std::string error = "cannot be read";
    std::optional<std::string> text;
    // Looked at before it is read: the boot must not stall on a file of any size.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // If the size cannot be determined, the read is still attempted, and the check after it
    // applies the limit to what was actually read.
    if (!ec && size > kMaxBytes)
        error = "is " + std::to_string(size) + " bytes, more than the " +
                std::to_string(kMaxBytes) + " a placement file may have";
    else
        text = engine::Files::ReadText(path);
    if (text && text->size() > kMaxBytes)
        error =
            "is more than the " + std::to_string(kMaxBytes) + " bytes a placement file may have";
    else if (text && Parse(*text, t, error))
        return true;
    engine::Log::Error("Day placements: " + path + " " + error + "; the ad ids stay as they are");
    return false;
}

std::string DayPlacementService::DateKey() {
    const SessionSystem::DateTime now = SessionSystem::Clock::Current().Now();
    char buf[16];
    // 7 March 2025 gives "07_03_25". The remainders hold each part to two digits, which also
    // bounds the text to the buffer.
    std::snprintf(buf, sizeof buf, "%02d_%02d_%02d", now.Day() % 100, now.Month() % 100,
                  now.Year() % 100);
    return buf;
}

const std::string& DayPlacementService::dateKey() {
    return T()._dateKey;
}

std::string DayPlacementService::GetPlacement(const Table& _placements, const std::string& key) {
    if (auto it = _placements.find(key); it != _placements.end()) {
        engine::Log::Info("Day placement for: " + key);
        return it->second;
    }
    engine::Log::Info("Set default, dont contains placement for " + key);
    auto fallback = _placements.find(_default);
    // A table with neither the key nor a default gives an empty string; parsed tables always have
    // the default, but callers may pass their own.
    return fallback == _placements.end() ? std::string() : fallback->second;
}

bool DayPlacementService::Init() {
    if (!EnsureLoaded()) return false;
    Tables& t = T();
    try {
        t._dateKey = DateKey();
        using AdsSystem::AdsConfig;
        // On 7 March 2025 this looks up "07_03_25_rewarded" in the AdMob rewarded table, then
        // "default" if that is absent. The table's keys must therefore carry the type suffix
        // although each table holds a single type.
        AdsConfig::AdMob().RewardPlatformID.SetIosId(
            GetPlacement(t._ad_rewarded, t._dateKey + RewardedType));
        AdsConfig::AdMob().InterstitialPlatformID.SetIosId(
            GetPlacement(t._ad_inter, t._dateKey + InterType));
        AdsConfig::AdMob().BannerPlatformID.SetIosId(
            GetPlacement(t._ad_banner, t._dateKey + BannerType));
        AdsConfig::Facebook().RewardPlatformID.SetIosId(
            GetPlacement(t._fb_rewarded, t._dateKey + RewardedType));
        AdsConfig::Facebook().InterstitialPlatformID.SetIosId(
            GetPlacement(t._fb_inter, t._dateKey + InterType));
        AdsConfig::Facebook().BannerPlatformID.SetIosId(
            GetPlacement(t._fb_banner, t._dateKey + BannerType));
    } catch (const std::exception& e) {
        // Ids set before the exception stay set, and Init still returns true: its result only
        // tells whether the tables were loaded.
        engine::Log::Warning(std::string("Day placements: stopped early: ") + e.what());
    }
    return true;
}

const DayPlacementService::Table& DayPlacementService::fb_inter() {
    EnsureLoaded();
    // The reference points into the run's state, so a later successful SetDayPlacement changes
    // what it shows. After a failed first load it is an empty table.
    return T()._fb_inter;
}
const DayPlacementService::Table& DayPlacementService::ad_inter() {
    EnsureLoaded();
    return T()._ad_inter;
}
std::string DayPlacementService::fb_app_id() {
    EnsureLoaded();
    return T().fb_app_id;
}
std::string DayPlacementService::admob_app_id() {
    EnsureLoaded();
    return T().admob_app_id;
}

}  // namespace ZelvaneSDK
