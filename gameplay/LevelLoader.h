#pragma once
// Loads the level file: applies the cached copy at start, downloads the current one from the
// level-file endpoint, applies it and caches it. Survives scene loads; a second loader that
// comes with a reloaded scene removes itself.
#include <future>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RunScoped.h"
#include "engine/routine/Routine.h"
#include "gameplay/LevelFile.h"

namespace engine {
class Settings;
}  // namespace engine

class LevelLoader : public engine::Component {
public:
    LevelLoader() { SetTicks(kTickNone); }
    static LevelLoader* Instance() { return s_instance.value().get(); }

    // The served path of the level file below the endpoint's base address.
    static constexpr const char* kPath = "/storage/Tollbrook/levels.json";
    // The cached copy's name in the data folder.
    static constexpr const char* kCacheFile = "levels.json";
    // The level-file endpoint (the setting [endpoints] levels) followed by kPath; empty while no
    // endpoint is set (offline).
    struct UrlTag;
    static inline engine::RunValue<std::string, UrlTag> configURL;
    // Refuses a settings file whose [endpoints] levels is not a base address.
    static void AddSettingsChecks(engine::Settings& settings);
    bool _loading = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Applies the cached file, then starts its download (and waits for it in a routine). The
    // cache is read and parsed on a worker; the game's start waits for it (cacheApplied()) as a
    // stage waits for a download. On the virtual clock of headless runs the start takes it at
    // once, so that a seeded run stays the same whatever the worker's pace.
    void GetRemoveLevelsAtStart();
    // The cached file (if any) is in place, or was found unusable: the first stage can be built.
    bool cacheApplied() const { return _cacheApplied; }
    // A fresh download, when none is running and an endpoint is set; caches it only where no
    // cache exists yet.
    void UpdateLevels();
    // The cached file's text; empty when there is none (or it cannot be read).
    std::string GetJson() const;
    // Applies a text to the level settings and then saves it; an empty text does nothing, and a
    // text that fails to apply is logged and neither applied nor saved.
    void ProcessJsonNotForced(const std::string& jsonString, bool save);
    // Writes the cache file, unless it exists and save is false. The write runs off the main
    // thread; a failure is logged and the game goes on.
    void SaveJson(const std::string& json, bool save);
    engine::Routine DownloadJson(bool save);

    // Where the cache lives: the persistent data folder, on every platform. The shipped list is
    // only ever read.
    static std::string CachePath();
    // Waits for a cache write in flight (tests and shutdown).
    void FlushWrites();
    // Puts a text parsed off the main thread in place, as ProcessJsonNotForced does; the list it
    // replaces is freed off the main thread too.
    void CommitParsed(bool ok, LevelFile::Parsed& parsed, const std::string& error,
                      const std::string& jsonString, bool save);

private:
    engine::Routine DownloadAtStart();
    // Reads (the cache file when text is null) and parses off the main thread, waits for it and
    // puts it in place as ProcessJsonNotForced does.
    engine::Routine ApplyOffThread(std::shared_ptr<const std::string> text, bool save);
    bool _cacheApplied = false;
    struct InstanceTag;
    static inline engine::RunValue<engine::Weak<LevelLoader>, InstanceTag> s_instance;
    std::future<void> _write;
    std::future<void> _retired;
};
