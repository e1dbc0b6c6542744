/*
 * Brings level texts from disk or network into the level settings without parsing on the main
 * thread. At start the cache file is applied first and the download follows, so a later answer
 * overwrites what the cache put in place. Both go through ApplyOffThread, which parses on a worker
 * and hands the result to CommitParsed; only a text that was applied reaches SaveJson. Two
 * futures, one for the cache write and one for the freeing of replaced lists, hold the background
 * work that FlushWrites waits for.
 */
#include "gameplay/LevelLoader.h"

#include <chrono>
#include <memory>

#include "engine/core/Background.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/net/WebGet.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "gameplay/LevelFile.h"
#include "gameplay/LevelSettings.h"

void LevelLoader::AddSettingsChecks(engine::Settings& settings) {
    settings.AddCheck("endpoints.levels", [](const engine::Settings& s, std::string& error) {
        return s.ExpectBaseAddress("endpoints.levels", error);
    });
}

void LevelLoader::Awake() {
    if (!Instance()) {
        s_instance = this;
        engine::DontDestroyOnLoad(gameObject());
    }
    // kPath begins with a slash, so trailing ones are dropped here to avoid a doubled slash. A
    // value of nothing but slashes ends up empty and counts as offline.
    std::string base = engine::Settings::Current().GetString("endpoints.levels");
    while (!base.empty() && base.back() == '/') base.pop_back();
    // No endpoint: offline, and the cached or shipped list serves.
    configURL = base.empty() ? std::string() : base + kPath;
}

// Awake left the first loader registered, so a later one finds another instance here and destroys
// its whole game object.
void LevelLoader::Start() {
    if (Instance() != this) engine::Destroy(gameObject());
}

void LevelLoader::OnDestroy() {
    FlushWrites();
}

std::string LevelLoader::CachePath() {
    // Never beside the shipped data: that is the shipped list itself (in a checkout, a tracked
    // file), and a download must not replace the defaults for good.
    return engine::Platform::PersistentDataPath() + "/" + kCacheFile;
}

// The flag is lowered before the routine starts, so cacheApplied() cannot report a previous run's
// result.
void LevelLoader::GetRemoveLevelsAtStart() {
    _cacheApplied = false;
    engine::StartRoutine(this, DownloadAtStart());
}

engine::Routine LevelLoader::DownloadAtStart() {
    // A null text means the cache file. With save false, SaveJson leaves that existing file alone
    // instead of writing its own text back.
    auto cache = ApplyOffThread(nullptr, false);
    co_await cache;
    // Set whatever the outcome: a missing or rejected cache must not hold up the first stage.
    _cacheApplied = true;
    if (configURL.value().empty()) {
        engine::Log::Info("Level-file endpoint not set: the cached or shipped level list serves");
        co_return;
    }
    auto download = DownloadJson(true);
    co_await download;
}

void LevelLoader::UpdateLevels() {
    // With save false an existing cache stays, so the new list serves this run while the file
    // keeps its older text.
    if (!_loading && !configURL.value().empty()) engine::StartRoutine(this, DownloadJson(false));
}

std::string LevelLoader::GetJson() const {
    const std::string path = CachePath();
    if (!engine::Files::Exists(path)) return {};
    return engine::Files::ReadText(path).value_or(std::string());
}

void LevelLoader::ProcessJsonNotForced(const std::string& jsonString, bool save) {
    if (jsonString.empty()) return;
    LevelSettings* settings = LevelSettings::Instance();
    if (!settings) {
        engine::Log::Error("Error load levels: no level settings in the scene");
        return;
    }
    std::string error;
    if (!LevelFile::Apply(*settings, jsonString, error)) {
        engine::Log::Warning("Error load levels: " + error);
        return;
    }
    SaveJson(jsonString, save);
}

void LevelLoader::SaveJson(const std::string& json, bool save) {
    const std::string path = CachePath();
    // The caller's save flag matters only when a file is already there; the first text is written
    // either way.
    if (engine::Files::Exists(path) && !save) return;
    // One write at a time, in order.
    FlushWrites();
    // Path and text are captured by copy, since the caller's strings may be gone before the worker
    // writes them.
    _write = engine::RunInBackground([path, json] {
        if (!engine::Files::WriteText(path, json))
            engine::Log::Warning("The level file could not be cached at " + path);
    });
}

void LevelLoader::FlushWrites() {
    // A future that was never assigned is not valid and must not be waited on. Waiting leaves it
    // valid, so repeated calls are harmless.
    if (_write.valid()) _write.wait();
    if (_retired.valid()) _retired.wait();
}

void LevelLoader::CommitParsed(bool ok, LevelFile::Parsed& parsed, const std::string& error,
                               const std::string& jsonString, bool save) {
    LevelSettings* settings = LevelSettings::Instance();
    if (!settings) {
        engine::Log::Error("Error load levels: no level settings in the scene");
        return;
    }
    if (!ok) {
        engine::Log::Warning("Error load levels: " + error);
        return;
    }
    LevelFile::Commit(*settings, parsed);
    // _retired holds one job, so the previous one has to finish before its future is replaced.
    if (_retired.valid()) _retired.wait();
    // After Commit, parsed holds the replaced list. Moving it into the task makes the worker
    // destroy its records and their train lists.
    _retired =
        engine::RunInBackground([old = std::move(parsed.values.levels)]() mutable { old.clear(); });
    SaveJson(jsonString, save);
}

engine::Routine LevelLoader::DownloadJson(bool save) {
    _loading = true;
    struct Answer {
        bool done = false;
        std::string body, error;
    };
    // Shared with both callbacks, so an answer that arrives after this routine is gone still has
    // somewhere to write.
    auto answer = std::make_shared<Answer>();
    engine::WebGet::Get(
        configURL,
        [answer](const std::string& body) {
            answer->body = body;
            answer->done = true;
        },
        [answer](const std::string& error) {
            // The branch below recognises a failure by a non-empty error, so an empty one needs a
            // substitute text.
            answer->error = error.empty() ? std::string("request failed") : error;
            answer->done = true;
        });
    auto arrived = [answer] { return answer->done; };
    engine::WaitUntil untilArrived{arrived};
    co_await untilArrived;
    if (!answer->error.empty()) {
        engine::Log::Warning("ERROR: " + answer->error);
    } else if (answer->body.empty()) {
        engine::Log::Warning("Error load levels: the level file was served empty; nothing changed");
    } else {
        auto apply =
            ApplyOffThread(std::make_shared<const std::string>(std::move(answer->body)), save);
        co_await apply;
    }
    _loading = false;
}

engine::Routine LevelLoader::ApplyOffThread(std::shared_ptr<const std::string> text, bool save) {
    // A file may hold thousands of stages: it is read and parsed on a worker, and this frame
    // only swaps the result in.
    LevelFileData base;
    // The scalars are copied before the worker starts, so it never touches the live settings. Keys
    // the text lacks then keep these values through the commit. The stage list is left out because
    // Parse does not read it.
    if (LevelSettings* settings = LevelSettings::Instance()) {
        base.Leve_1_10_Coin_Park_Count = settings->Leve_1_10_Coin_Park_Count;
        base.Leve_11_20_Coin_Park_Count = settings->Leve_11_20_Coin_Park_Count;
        base.Leve_21_30_Coin_Park_Count = settings->Leve_21_30_Coin_Park_Count;
        base.Parking_Coin_Value = settings->Parking_Coin_Value;
        base.Train_Coin_Value = settings->Train_Coin_Value;
    }
    struct Job {
        std::shared_ptr<const std::string> text;
        bool ok = false;
        LevelFile::Parsed parsed;
        std::string error;
    };
    // Owned jointly by the worker and this routine, so the worker's results have a place even if
    // the routine ends early.
    auto job = std::make_shared<Job>();
    job->text = std::move(text);
    const std::string cache = job->text ? std::string() : CachePath();
    std::future<void> parsing = engine::RunInBackground([job, cache, base] {
        if (!job->text) {
            std::string read;
            if (engine::Files::Exists(cache))
                read = engine::Files::ReadText(cache).value_or(std::string());
            job->text = std::make_shared<const std::string>(std::move(read));
        }
        if (!job->text->empty())
            job->ok = LevelFile::Parse(base, *job->text, job->parsed, job->error);
    });
    const engine::Engine* engine = engine::Engine::TryGet();
    if (engine && engine->config().virtualClock) {
        // No frame's worth of real time means anything on this clock: take it now.
        parsing.wait();
    } else {
        // A zero timeout only polls, so the frame is not blocked. The job's fields are read only
        // once the future is ready, when the worker has finished writing them.
        auto parsed = [&parsing] {
            return parsing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        engine::WaitUntil untilParsed{parsed};
        co_await untilParsed;
    }
    // An empty text (no cache, or one that cannot be read) does nothing.
    if (!job->text->empty()) CommitParsed(job->ok, job->parsed, job->error, *job->text, save);
}
