/*
 * Lets a test drive the promo module from catalogue request to playing video, with no outside
 * network. A test passes the server's BaseUrl to a run as its endpoint, and Catalogue builds an
 * answer whose videoUrl points back at the same server. The server answers on threads of its own,
 * so what the test sets and counts there sits behind one mutex, while the engine moves only when
 * the test calls Step or StepUntil. A run sets up process-wide state (settings, platform,
 * resources, preferences), so one run has to end before the next begins.
 */
#pragma once
// Shared by the cross-promotion tests: a headless engine on its virtual clock over a real
// preference store and data folder in a temporary folder, the shipped assets, and a promo server
// on loopback whose catalogue answer, failures and video bytes the test sets.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crosspromo/CrossPromo.h"
#include "crosspromo/CrossPromoLogger.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace promotest {

using tbtest::ReadFile;

// Read from disk on the first call and kept for the whole process, so the returned reference stays
// valid and later servers copy it without reading the file again.
inline const std::string& ClipBytes() {
    static const std::string bytes =
        ReadFile(std::string(TB_SOURCE_DIR) + "/assets/LocalAd/LocalVideo.mp4");
    return bytes;
}

// Serves the catalogue under /rest/games/getPromoList/... and videos under /video/NAME.
class PromoServer {
public:
    // Both routes are registered and the port is bound before the thread starts, so port_ never
    // changes while requests are served. The wait at the end means that a request, or a stop(),
    // right after construction finds the server running.
    PromoServer() {
        server_.Get("/rest/games/getPromoList/(.*)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard lock(mutex_);
                        // Recorded before the status check, so requests answered with a failure
                        // count too.
                        catalogueTargets_.push_back(req.target);
                        if (catalogueStatus_ != 200) {
                            res.status = catalogueStatus_;
                            return;
                        }
                        res.set_content(catalogue_, "application/json");
                    });
        server_.Get("/video/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // The key is what follows /video/ in the path: "/video/rr.mp4" counts under "rr.mp4".
            // Failed and cut answers are counted as well.
            ++videoRequests_[req.matches[1]];
            if (videoStatus_ != 200) {
                res.status = videoStatus_;
                return;
            }
            if (cutVideo_) {
                // Announces the whole length, sends half, then drops the connection.
                auto bytes = std::make_shared<std::string>(video_);
                // The provider runs after this handler has returned and released the lock, so it
                // shares ownership of its own copy; a SetVideo in the meantime can't change or
                // free the bytes being sent.
                res.set_content_provider(bytes->size(), "video/mp4",
                                         [bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                             // Returning false makes the library give up the
                                             // response. With 1000 bytes the first call writes 0
                                             // to 499, and the next, at offset 500, ends it short
                                             // of the announced length.
                                             if (offset >= bytes->size() / 2) return false;
                                             sink.write(bytes->data() + offset,
                                                        bytes->size() / 2 - offset);
                                             return true;
                                         });
                return;
            }
            res.set_content(video_, "video/mp4");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PromoServer() {
        // Stopping makes listen_after_bind return, which lets the join finish. The join has to
        // come before the members go, because the handlers use them.
        server_.stop();
        thread_.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string VideoUrl(const std::string& name) const { return BaseUrl() + "/video/" + name; }

    // Applies to requests that arrive from now on. With a status other than 200 the text is kept
    // but not sent; leaving the status out goes back to 200, so a plain call also ends an earlier
    // failure.
    void SetCatalogue(std::string text, int status = 200) {
        std::lock_guard lock(mutex_);
        catalogue_ = std::move(text);
        catalogueStatus_ = status;
    }
    void SetVideo(std::string bytes, int status = 200) {
        std::lock_guard lock(mutex_);
        video_ = std::move(bytes);
        videoStatus_ = status;
    }
    // Matters only while the video status is 200, since the status check comes first in the
    // handler.
    void CutVideo(bool cut) {
        std::lock_guard lock(mutex_);
        cutVideo_ = cut;
    }
    size_t CatalogueRequests() const {
        std::lock_guard lock(mutex_);
        return catalogueTargets_.size();
    }
    std::vector<std::string> CatalogueTargets() const {
        std::lock_guard lock(mutex_);
        // Returns a copy made under the lock, so the test can read it while the server goes on
        // adding.
        return catalogueTargets_;
    }
    int VideoRequests(const std::string& name) const {
        std::lock_guard lock(mutex_);
        // Looks the name up without inserting it, so a video that was never asked for gives 0.
        auto it = videoRequests_.find(name);
        return it == videoRequests_.end() ? 0 : it->second;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards the members below it, and is mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::string catalogue_ = "{}";
    int catalogueStatus_ = 200;
    std::string video_ = ClipBytes();
    int videoStatus_ = 200;
    bool cutVideo_ = false;
    std::vector<std::string> catalogueTargets_;
    std::map<std::string, int> videoRequests_;
};

// A catalogue with one interstitial and one in-cut entry under each language given.
inline std::string Catalogue(const std::string& id, const std::string& videoUrl,
                             const std::vector<std::string>& languages = {"EN"},
                             const std::string& name = "Rail Rush") {
    // The arguments are pasted in without JSON escaping, so they must not hold quotes or
    // backslashes. Languages {"EN","DE"} give {"EN":[[big,small]],"DE":[[big,small]]}, and an
    // empty list gives {}. Both entries share the id and the video URL; only the first has button
    // colours.
    std::string out = "{";
    for (size_t i = 0; i < languages.size(); ++i) {
        if (i) out += ",";
        out +=
            "\"" + languages[i] + "\":[[" + "{\"type\":\"BIG\",\"id\":\"" + id + "\",\"name\":\"" +
            name +
            "\",\"appUrl\":\"https://store.example/app?id=rr\",\"packageName\":\"com.example.rr\","
            "\"videoUrl\":\"" +
            videoUrl +
            "\",\"callToAction\":\"INSTALL\",\"btnColor\":\"2E9E52\","
            "\"btnTextColor\":\"FFFFFF\",\"title\":[\"Rush!\",\"Rails!\"]}," +
            "{\"type\":\"small\",\"id\":\"" + id + "\",\"name\":\"" + name +
            "\",\"appUrl\":\"https://store.example/app?id=rr\",\"packageName\":\"com.example.rr\","
            "\"videoUrl\":\"" +
            videoUrl + "\",\"callToAction\":\"PLAY\",\"title\":[\"Go!\"]}]]";
    }
    return out + "}";
}

// One run: platform facts, settings with the promo endpoint, the store and a headless engine.
class PromoRun {
public:
    explicit PromoRun(const std::string& dataDir, const std::string& endpoint,
                      const std::string& locale = "en_US.UTF-8",
                      engine::PlatformKind kind = engine::PlatformKind::Desktop,
                      const std::string& extraConfig = "") {
        std::string error;
        const std::string defaults = ReadFile(std::string(TB_SOURCE_DIR) + "/assets/settings.toml");
        // extraConfig follows the [endpoints] table, so bare keys in it belong to that table;
        // other settings need a table header of their own.
        const std::string config = "[endpoints]\npromo = \"" + endpoint + "\"\n" + extraConfig;
        EXPECT_TRUE(engine::Settings::Current().LoadText(defaults, config, error)) << error;
        engine::PlatformConfig pc;
        pc.kind = kind;
        pc.dataDir = dataDir;
        pc.assetsDir = std::string(TB_SOURCE_DIR) + "/assets";
        pc.version = "1.2.3";
        pc.bundleId = "com.tollbrook.game";
        pc.locale = locale;
        pc.urlOpener = "true";  // never a browser from a test
        engine::Platform::Configure(pc);
        engine::Resources::SetRoot(pc.assetsDir);
        engine::Prefs::Open(dataDir);
        engine::EngineConfig ec;
        // Engine time advances with the frames and not with the wall clock, so tests can turn
        // frame counts into seconds, at 60 frames a second.
        ec.virtualClock = true;
        ec.seed = 3;
        engine_ = std::make_unique<engine::Engine>(ec);
        // The flag is static and a test may have cleared it, so each run sets it again.
        CrossPromoSystem::CrossPromo::FirstPreloadLocal = true;
    }
    // The module shuts down while the engine and the preferences still exist, and the engine goes
    // before the store closes. Loading the defaults with no override then drops this run's
    // endpoint from the shared settings.
    ~PromoRun() {
        CrossPromoSystem::CrossPromo::Shutdown();
        engine_.reset();
        engine::Prefs::Close();
        engine::Resources::SetRoot("");
        std::string error;
        engine::Settings::Current().LoadText(
            ReadFile(std::string(TB_SOURCE_DIR) + "/assets/settings.toml"), "", error);
    }
    PromoRun(const PromoRun&) = delete;
    PromoRun& operator=(const PromoRun&) = delete;

    engine::Engine& engine() { return *engine_; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step();
    }
    // Steps with a little real time between frames (for the HTTP and decode workers).
    template <class F>
    bool StepUntil(F done, int maxFrames = 3000) {
        // The condition is checked before each frame, so one that already holds costs no frame. A
        // timeout returns false without failing the test; the caller has to assert on the result.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

private:
    std::unique_ptr<engine::Engine> engine_;
};

// Records the module's event-log lines ("CROSS PROM: ...") in order.
class PromoLog {
public:
    PromoLog() {
        id_ = engine::Log::AddCallback(
            [this](const std::string& m, const std::string&, engine::LogType) {
                // Searching backwards from position 0 matches only at the very start, so a line
                // with the prefix further in is left out.
                if (m.rfind("CROSS PROM: ", 0) == 0) lines.push_back(m);
            });
    }
    ~PromoLog() { engine::Log::RemoveCallback(id_); }
    // The callback holds this object's address, so a copy would not be the one recording.
    PromoLog(const PromoLog&) = delete;
    PromoLog& operator=(const PromoLog&) = delete;
    bool Has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};

}  // namespace promotest
