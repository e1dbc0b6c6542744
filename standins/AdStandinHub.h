#pragma once
// The shared machinery of the ad network stand-ins in one running engine: the timed reports, the
// thread they arrive on, the one screen full-screen ads take over, and the banners drawn over the
// game. Timing follows the engine's real-time clock (virtual in headless runs) and every draw
// comes from a generator seeded by the run's seed, so a headless run repeats.
//
// Reports run on the hub's own thread, as a real SDK's do. Each frame start hands the reports
// that are due to that thread and returns once they have run, so what they post to the main
// thread lands in the same frame every time. A report whose owner has gone is dropped.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "standins/AdNetworkSettings.h"

namespace engine {
class GameObject;
class Text;
class Image;
}  // namespace engine

namespace standins {

// Where a banner sits, in the stand-in phone's units (a portrait screen kScreenWidth wide, y
// down from the top edge).
struct BannerPlacement {
    float x = 0, y = 0, width = 0, height = 0;
};

class AdStandinHub : public engine::System {
public:
    static constexpr float kScreenWidth = 360;

    AdStandinHub();
    ~AdStandinHub() override;
    AdStandinHub(const AdStandinHub&) = delete;
    AdStandinHub& operator=(const AdStandinHub&) = delete;

    // The running engine's hub, made on first use.
    static AdStandinHub& Get();
    // The hub if there is one; for taking things down, which must not make a hub.
    static AdStandinHub* TryGet();

    int order() const override { return -100; }
    void OnFrameStart() override;
    void OnUpdate() override;

    const AdNetworkSettings& SettingsOf(AdNetwork network) const;
    // Replaces a network's behaviour from now on (tests, debug).
    void SetSettings(AdNetwork network, const AdNetworkSettings& settings);

    // The screen's height in the stand-in phone's units.
    static float ScreenHeight();

    // After the network's latency, either filled() or failed(the failure text) runs on the hub's
    // thread, as drawn by the fill rate.
    void ScheduleLoad(AdNetwork network, std::weak_ptr<void> owner, std::function<void()> filled,
                      std::function<void(const std::string&)> failed);
    // report runs on the hub's thread after delay seconds of real time (0: next frame).
    void Schedule(double delay, std::weak_ptr<void> owner, std::function<void()> report);

    // fn runs on the main thread after delay seconds of real time, unless its owner has gone.
    void ScheduleMain(double delay, std::weak_ptr<void> owner, std::function<void()> fn);

    // A full-screen ad to put on the screen. Its reports run on the hub's thread: opened (and
    // started for a video) when it takes the screen; for a video played to its end, reward with
    // whether the reward is granted; skipped just before closed when the player leaves a video
    // before its end; closed when the player closes it; failed instead of closed when it breaks
    // off. The engine hears of the pause and focus loss after opened and of the return after
    // closed or failed.
    struct FullscreenAd {
        AdNetwork network = AdNetwork::AdMob;
        bool rewarded = false;
        std::weak_ptr<void> owner;
        std::function<void()> opened, started, closed;
        // The player tapped the ad itself.
        std::function<void()> clicked;
        std::function<void(bool granted)> reward;
        std::function<void()> skipped;
        std::function<void(const std::string&)> failed;
    };
    // One ad holds the screen at a time; a show while one is up waits for it to close.
    void ShowFullscreen(FullscreenAd ad);

    // What became of a full-screen ad handed to ShowFullscreen, for tools and tests that check
    // the ad contract against what the player saw.
    struct AdRecord {
        enum class End { Waiting, OnScreen, Closed, Skipped, BrokeOff };
        uint64_t id = 0;
        AdNetwork network = AdNetwork::AdMob;
        bool rewarded = false;
        bool finished = false;  // a video played to its end
        bool granted = false;   // and the network granted its reward
        End end = End::Waiting;
    };
    // The id of the last ad handed to ShowFullscreen (0: none yet).
    uint64_t LastAdId() const { return _nextAdId - 1; }
    // The id of the ad on screen (0: none).
    uint64_t ShowingAdId() const { return _screen.showing ? _currentId : 0; }
    // The record of a recent ad (the last kRecords are kept); null when unknown.
    const AdRecord* Record(uint64_t id) const;
    static constexpr size_t kRecords = 256;

    struct ScreenState {
        bool showing = false;
        bool rewarded = false;
        bool closeShown = false;  // the close control can be pressed
        bool finished = false;    // the video has played to its end
        double remaining = 0;     // seconds of video left
    };
    const ScreenState& Screen() const { return _screen; }
    // What the close control does; ignored while it is not shown.
    void PressClose();
    // What a lost connection does to the ad on screen: it breaks off with the network's failure
    // text. Nothing when no ad shows.
    void BreakOff();
    // Ads handed over while another held the screen, not shown yet.
    size_t Waiting() const { return _waiting.size(); }
    // The close control on screen, for a player (or the bot) to press; null when none.
    engine::GameObject* CloseControl() const;

    // A banner drawn over the game until removed; label is the text it shows. A tap on it runs
    // onTap on the main thread.
    int AddBanner(const BannerPlacement& placement, const std::string& label,
                  std::function<void()> onTap = nullptr);
    // What a tap on the ad card of the full-screen ad does: its clicked report.
    void PressAd();
    void RemoveBanner(int id);
    // The placements of the banners on screen, in the order added.
    std::vector<BannerPlacement> Banners() const;

private:
    struct Item {
        double due;
        uint64_t seq;
        std::weak_ptr<void> owner;
        std::function<void()> fn;
    };
    struct Banner {
        int id;
        BannerPlacement placement;
        engine::Weak<engine::GameObject> view;
    };
    struct Net {
        AdNetworkSettings settings;
        std::mt19937_64 rng;
    };

    void Worker();
    void RunOnWorker(std::vector<Item> batch);
    void Push(double delay, std::weak_ptr<void> owner, std::function<void()> fn);
    struct Queued {
        FullscreenAd ad;
        uint64_t id;
    };
    void Begin(Queued queued);
    void End(bool broke);
    AdRecord* Rec(uint64_t id);
    void Resume();
    void BuildScreen();
    void LayoutBanners();
    Net& NetOf(AdNetwork n) { return _nets[n == AdNetwork::AdMob ? 0 : 1]; }

    engine::Engine* _engine;
    // Owner of the hub's own reports (the engine's pause and return).
    std::shared_ptr<int> _pauseToken = std::make_shared<int>(0);
    Net _nets[2];
    std::vector<Item> _items;
    std::vector<Item> _mainItems;
    uint64_t _seq = 0;

    std::mutex _mutex;
    std::condition_variable _wake, _done;
    std::deque<std::vector<Item>> _queue;
    uint64_t _submitted = 0, _completed = 0;
    bool _stop = false;
    std::thread _thread;

    ScreenState _screen;
    FullscreenAd _current;
    uint64_t _currentId = 0;
    std::vector<Queued> _waiting;
    uint64_t _nextAdId = 1;
    std::deque<AdRecord> _records;
    double _shownAt = 0, _closeAt = 0, _breakAt = -1;
    bool _granted = true;
    engine::Weak<engine::GameObject> _screenRoot, _closeControl;
    engine::Weak<engine::Text> _countdown, _closeLabel;
    engine::Weak<engine::Image> _progress;

    std::vector<Banner> _banners;
    int _nextBanner = 1;
    engine::Weak<engine::GameObject> _bannerCanvas;
    int _laidOutWidth = -1, _laidOutHeight = -1;  // the window size the banners were laid out for
};

}  // namespace standins
