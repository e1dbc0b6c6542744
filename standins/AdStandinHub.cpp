/*
 * Runs two imitation ad networks inside the game: it times their reports, draws their banners and
 * puts one full-screen ad at a time over the game. Each report goes through Push into _items, and
 * OnFrameStart hands the due ones to the worker thread and waits for them. A full-screen ad passes
 * from ShowFullscreen to Begin, is advanced by OnUpdate and finishes in End, which queues the
 * closing reports before it clears the ad's state. _mutex guards just the batch queue, its two
 * counters and the stop flag; the item lists, the screen state and the banners have no lock and
 * belong to the main thread.
 */
#include "standins/AdStandinHub.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Background.h"
#include "engine/core/GameObject.h"
#include "engine/core/Uniform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace standins {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

// The hub of the running engine; one engine runs at a time.
AdStandinHub* g_hub = nullptr;

// Unscaled time, so report delays and the video's length keep running even if the game sets its
// time scale to zero while an ad covers it.
double Now() {
    return engine::Time::unscaledTimeAsDouble();
}

// The anchors are fractions of the parent, and size is added to the span between them. Anchors
// {0.08, 0.24} and {0.92, 0.24} with size {0, 28} give a strip 84% of the parent's width and 28
// units high; equal anchors make size the whole size.
GameObject* Child(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                  Vec2 size = {0, 0}, Vec2 position = {0, 0}) {
    GameObject* go = GameObject::Create(name, parent->transform());
    RectTransform* rect = RectTransform::Of(go);
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return go;
}

// The text takes no raycasts, so a tap on a caption reaches the button or image beneath it.
engine::Text* Label(GameObject* go, const std::string& text, int size, Color color) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

const char* NameOf(AdNetwork n) {
    return n == AdNetwork::AdMob ? "AdMob" : "Audience Network";
}

}  // namespace

// The worker starts in the body, after the initialisers, so every member exists before Worker
// touches it. Where the build has no threads none is started and RunOnWorker runs the reports
// itself.
AdStandinHub::AdStandinHub() : _engine(engine::Engine::TryGet()) {
    const uint64_t seed = _engine ? _engine->config().seed : 0;
    for (AdNetwork n : {AdNetwork::AdMob, AdNetwork::Facebook}) {
        Net& net = NetOf(n);
        std::string error;
        if (!AdNetworkSettings::FromSettings(engine::Settings::Current(),
                                             AdNetworkSettings::TableOf(n), net.settings, error))
            engine::Log::Error("Ad stand-in settings: " + error + "; the defaults apply");
        // Each network has its own generator, so loads on one do not shift the draws of the other.
        // The product wraps in 64 bits, which is well defined; a run seed of 0 seeds the two with
        // 11 and 23.
        net.rng.seed(seed * 0x9E3779B97F4A7C15ull + (n == AdNetwork::AdMob ? 11 : 23));
    }
    if constexpr (engine::kThreads) _thread = std::thread([this] { Worker(); });
    g_hub = this;
}

// The flag is set under the lock so that the worker cannot miss the wake-up between testing it and
// going to sleep. The join comes before the members are destroyed, because the worker uses them
// until it returns. Batches still queued at that point are dropped, since Worker tests _stop
// first.
AdStandinHub::~AdStandinHub() {
    if (g_hub == this) g_hub = nullptr;
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

AdStandinHub& AdStandinHub::Get() {
    return engine::Engine::Get().GetSystem<AdStandinHub>();
}

AdStandinHub* AdStandinHub::TryGet() {
    return g_hub;
}

const AdNetworkSettings& AdStandinHub::SettingsOf(AdNetwork network) const {
    return _nets[network == AdNetwork::AdMob ? 0 : 1].settings;
}

// Loads already scheduled keep the outcome, delay and failure text they were given. An ad on
// screen keeps its close time, break time and reward draw from Begin, but OnUpdate reads
// videoSeconds afresh, so a new length changes a video that is already playing. The generator is
// not reseeded.
void AdStandinHub::SetSettings(AdNetwork network, const AdNetworkSettings& settings) {
    NetOf(network).settings = settings;
}

// Scales the window's height by the same factor that makes its width kScreenWidth: a 1080 by 1920
// window is 1920 * 360 / 1080 = 640 units high.
float AdStandinHub::ScreenHeight() {
    return static_cast<float>(engine::Screen::height()) * kScreenWidth /
           static_cast<float>(engine::Screen::width());
}

// Stores an absolute due time; a negative delay counts as 0. The rising _seq settles ties, so
// reports pushed at the same clock reading run in the order they were pushed. Begin and End rely
// on this.
void AdStandinHub::Push(double delay, std::weak_ptr<void> owner, std::function<void()> fn) {
    _items.push_back({Now() + std::max(0.0, delay), _seq++, std::move(owner), std::move(fn)});
}

void AdStandinHub::Schedule(double delay, std::weak_ptr<void> owner, std::function<void()> report) {
    Push(delay, std::move(owner), std::move(report));
}

// Both draws are made for every load, the delay first, so changing the fill rate does not shift
// later draws. With the defaults, a first draw of 0.5 gives 0.8 + 0.6 * 0.5 = 1.1 seconds, and a
// second draw of 0.97 is not below 0.95, so the load fails.
void AdStandinHub::ScheduleLoad(AdNetwork network, std::weak_ptr<void> owner,
                                std::function<void()> filled,
                                std::function<void(const std::string&)> failed) {
    Net& net = NetOf(network);
    const double delay =
        net.settings.latency + net.settings.jitter * engine::UniformReal(net.rng, 0.0, 1.0);
    const bool fills = engine::UniformReal(net.rng, 0.0, 1.0) < net.settings.fillRate;
    if (fills)
        Push(delay, std::move(owner), std::move(filled));
    else
        Push(delay, std::move(owner),
             [failed = std::move(failed), text = net.settings.failureText] {
                 if (failed) failed(text);
             });
}

// Due items leave _items before any of them runs, so a report that schedules another appends to a
// settled list, and the new one waits for a later frame start even with a delay of 0.
void AdStandinHub::OnFrameStart() {
    const double now = Now();
    auto firstLater = std::stable_partition(_items.begin(), _items.end(),
                                            [now](const Item& i) { return i.due <= now; });
    if (firstLater == _items.begin()) return;
    std::vector<Item> due(std::make_move_iterator(_items.begin()),
                          std::make_move_iterator(firstLater));
    _items.erase(_items.begin(), firstLater);
    // Items are stored in push order, not in due order. If one due at 1.2 was pushed before one
    // due at 1.0 and both fall in this frame, the one due at 1.0 runs first.
    std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    RunOnWorker(std::move(due));
}

void AdStandinHub::RunOnWorker(std::vector<Item> batch) {
    if constexpr (!engine::kThreads) {
        // No threads: the reports run here, in the same order and frame.
        for (Item& item : batch)
            if (auto alive = item.owner.lock()) item.fn();
        return;
    }
    std::unique_lock lock(_mutex);
    _queue.push_back(std::move(batch));
    // The batch's ticket. Batches finish in the order they were queued, so _completed >= mine
    // means this batch and all earlier ones have run. After a late batch, with 5 submitted and 3
    // completed, the wait covers both outstanding ones.
    const uint64_t mine = ++_submitted;
    _wake.notify_all();
    // The reports only post work to the main thread, so this is a short wait; it keeps the
    // frame a report lands in the same from run to run. A late batch still runs, in order.
    if (!_done.wait_for(lock, std::chrono::seconds(2), [&] { return _completed >= mine; }))
        engine::Log::Warning("Ad stand-in: reports are late this frame");
}

// Holds the lock except while a batch runs, so a slow report does not block the main thread from
// giving up its wait. The count rises once the whole batch is through, which is what RunOnWorker
// waits for.
void AdStandinHub::Worker() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        if (_stop) return;
        std::vector<Item> batch = std::move(_queue.front());
        _queue.pop_front();
        lock.unlock();
        // The locked pointer is held for the length of the call, so the owner cannot be destroyed
        // in the middle of its own report.
        for (Item& item : batch)
            if (auto alive = item.owner.lock()) item.fn();
        lock.lock();
        ++_completed;
        _done.notify_all();
    }
}

// The record is made at hand-over, so a waiting ad can be looked up by id as well. Ids start at 1,
// which leaves 0 free for "none". The 257th record pushes out the oldest, so Rec can return null
// for an ad that waited long, and its callers check for that.
void AdStandinHub::ShowFullscreen(FullscreenAd ad) {
    AdRecord record;
    record.id = _nextAdId++;
    record.network = ad.network;
    record.rewarded = ad.rewarded;
    _records.push_back(record);
    if (_records.size() > kRecords) _records.pop_front();
    Queued queued{std::move(ad), record.id};
    if (_screen.showing)
        _waiting.push_back(std::move(queued));
    else
        Begin(std::move(queued));
}

const AdStandinHub::AdRecord* AdStandinHub::Record(uint64_t id) const {
    for (const AdRecord& r : _records)
        if (r.id == id) return &r;
    return nullptr;
}

AdStandinHub::AdRecord* AdStandinHub::Rec(uint64_t id) {
    return const_cast<AdRecord*>(Record(id));
}

// Fixes the ad's whole course up front: when it may close, whether it breaks off and whether its
// reward is granted. The grant is drawn for interstitials too, so each shown ad takes one draw.
void AdStandinHub::Begin(Queued queued) {
    Net& net = NetOf(queued.ad.network);
    const AdNetworkSettings& s = net.settings;
    const double now = Now();
    _current = std::move(queued.ad);
    _currentId = queued.id;
    if (AdRecord* r = Rec(_currentId)) r->end = AdRecord::End::OnScreen;
    _screen = {};
    _screen.showing = true;
    _screen.rewarded = _current.rewarded;
    _screen.closeShown = _current.rewarded;  // a video can be left at once
    _screen.remaining = _current.rewarded ? s.videoSeconds : 0;
    _shownAt = now;
    _closeAt = now + s.closeDelay;
    _granted = engine::UniformReal(net.rng, 0.0, 1.0) >= s.rewardRefusedRate;
    // Halfway through: a 6-second video breaks off after 3 seconds, an interstitial with a
    // 2.5-second close delay after 1.25, before its close control shows. -1 means it never breaks
    // off by itself.
    _breakAt =
        s.failWhileShowing ? now + (_current.rewarded ? s.videoSeconds : s.closeDelay) / 2 : -1;
    std::weak_ptr<void> owner = _current.owner;
    if (_current.opened) Push(0, owner, _current.opened);
    if (_current.rewarded && _current.started) Push(0, owner, _current.started);
    // The ad's activity covers the game's: focus goes, then the game pauses.
    engine::Engine* e = _engine;
    // Pushed after opened and started with the same zero delay, so it runs after them. The hub's
    // own token is the owner, so the engine is paused even if the ad's owner has gone, matching
    // the return in Resume. Post carries the change from the hub's thread to the main thread.
    Push(0, _pauseToken, [e] {
        e->Post([e] {
            e->SetApplicationFocused(false);
            e->SetApplicationPaused(true);
        });
    });
    BuildScreen();
}

// Undoes the pause in the reverse order: the game resumes first, then regains focus.
void AdStandinHub::Resume() {
    engine::Engine* e = _engine;
    Push(0, _pauseToken, [e] {
        e->Post([e] {
            e->SetApplicationPaused(false);
            e->SetApplicationFocused(true);
        });
    });
}

// Queues what the ad's listener must hear, then Resume, then clears the state. The order matters:
// skipped depends on _screen.finished, and the reports are copied out of _current before it is
// emptied. A video left early gets skipped and then closed; a broken ad gets failed alone.
void AdStandinHub::End(bool broke) {
    std::weak_ptr<void> owner = _current.owner;
    const bool skipped = !broke && _current.rewarded && !_screen.finished;
    if (AdRecord* r = Rec(_currentId))
        r->end = broke     ? AdRecord::End::BrokeOff
                 : skipped ? AdRecord::End::Skipped
                           : AdRecord::End::Closed;
    if (broke) {
        if (_current.failed)
            Push(0, owner,
                 [failed = _current.failed, text = NetOf(_current.network).settings.failureText] {
                     failed(text);
                 });
    } else {
        if (skipped && _current.skipped) Push(0, owner, _current.skipped);
        if (_current.closed) Push(0, owner, _current.closed);
    }
    Resume();
    if (GameObject* root = _screenRoot.get()) engine::Destroy(root);
    _screenRoot.reset();
    _closeControl.reset();
    _screen = {};
    _current = {};
    _currentId = 0;
}

void AdStandinHub::PressClose() {
    if (!_screen.showing || !_screen.closeShown) return;
    End(false);
}

void AdStandinHub::BreakOff() {
    if (_screen.showing) End(true);
}

GameObject* AdStandinHub::CloseControl() const {
    return _screen.showing && _screen.closeShown ? _closeControl.get() : nullptr;
}

// These items stay out of _items because OnUpdate runs them on the main thread itself. They are
// not sorted by due time: timers that fall due in the same update run in the order they were
// scheduled.
void AdStandinHub::ScheduleMain(double delay, std::weak_ptr<void> owner, std::function<void()> fn) {
    _mainItems.push_back({Now() + std::max(0.0, delay), _seq++, std::move(owner), std::move(fn)});
}

// Timers run first, so an ad they show or close is seen by the steps below. They are moved out of
// the list beforehand, which lets a timer schedule another one; that one runs in a later update at
// the earliest.
void AdStandinHub::OnUpdate() {
    const double now = Now();
    std::vector<Item> timers;
    auto firstLater = std::stable_partition(_mainItems.begin(), _mainItems.end(),
                                            [now](const Item& i) { return i.due <= now; });
    timers.assign(std::make_move_iterator(_mainItems.begin()), std::make_move_iterator(firstLater));
    _mainItems.erase(_mainItems.begin(), firstLater);
    for (Item& t : timers)
        if (auto alive = t.owner.lock()) t.fn();
    // A waiting ad begins here rather than in End, so its pause is queued behind the previous ad's
    // Resume and the engine hears the two in the right order.
    if (!_screen.showing && !_waiting.empty()) {
        Queued next = std::move(_waiting.front());
        _waiting.erase(_waiting.begin());
        Begin(std::move(next));
    }
    if (_screen.showing) {
        const AdNetworkSettings& s = NetOf(_current.network).settings;
        if (_breakAt >= 0 && now >= _breakAt) {
            End(true);
        } else if (_screen.rewarded) {
            // Worked out from the time the ad took the screen, not counted down, so uneven frames
            // add no error. A 6-second video shown at 10.0 has 3.5 seconds left at 12.5.
            _screen.remaining = std::max(0.0, s.videoSeconds - (now - _shownAt));
            _screen.closeShown = true;  // a video can be left early, without the reward
            // The finished flag lets this happen once per video. The reward is queued at the end
            // of playback, ahead of any closed report, and is sent even when refused, with false.
            // The lambda copies _granted because the next Begin draws a new value.
            if (!_screen.finished && _screen.remaining <= 0) {
                _screen.finished = true;
                if (AdRecord* r = Rec(_currentId)) {
                    r->finished = true;
                    r->granted = _granted;
                }
                if (_current.reward)
                    Push(0, _current.owner,
                         [reward = _current.reward, g = _granted] { reward(g); });
            }
        } else {
            _screen.closeShown = now >= _closeAt;
        }
    }
    // Tested again because End may have just taken the ad down above.
    if (_screen.showing) {
        if (GameObject* close = _closeControl.get())
            if (close->activeSelf() != _screen.closeShown) close->SetActive(_screen.closeShown);
        if (engine::Text* label = _closeLabel.get())
            label->text = _screen.rewarded && !_screen.finished ? "Skip" : "Close";
        if (engine::Text* countdown = _countdown.get()) {
            // Rounding up keeps the text from reading 0 while the video still plays: 3.5 seconds
            // left reads "4 s" and 0.2 reads "1 s".
            if (_screen.rewarded)
                countdown->text =
                    _screen.finished
                        ? std::string("Reward earned")
                        : "Reward in " +
                              std::to_string(static_cast<int>(std::ceil(_screen.remaining))) + " s";
            else
                countdown->text = _screen.closeShown ? "" : "Ad";
        }
        // A video length of 0 shows a full bar instead of dividing by zero. With 3.5 of 6 seconds
        // left the bar is about 0.42 full.
        if (engine::Image* bar = _progress.get()) {
            const double len = NetOf(_current.network).settings.videoSeconds;
            bar->fillAmount = len > 0 ? static_cast<float>(1.0 - _screen.remaining / len) : 1.0f;
        }
    }
    // Placements are fixed once a banner is added (which lays them out): only a new window size
    // moves them.
    if (engine::Screen::width() != _laidOutWidth || engine::Screen::height() != _laidOutHeight)
        LayoutBanners();
}

// Builds only the view. Without an engine it does nothing, and since OnUpdate checks each widget
// before using it, the ad's timing does not depend on the view.
void AdStandinHub::BuildScreen() {
    if (!engine::Engine::TryGet()) return;
    const bool fb = _current.network == AdNetwork::Facebook;
    GameObject* root = GameObject::Create("AdScreen");
    // The ad outlives a scene change made while it is up; End is what removes it.
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 1000;  // over everything the game draws
    root->AddComponent<engine::CanvasScaler>();
    GameObject* back = Child("Backdrop", root, {0, 0}, {1, 1});
    auto* backImage = back->AddComponent<engine::Image>();
    backImage->color = fb ? Color(0.16f, 0.24f, 0.45f, 1) : Color(0.1f, 0.32f, 0.28f, 1);
    backImage->raycastTarget = true;  // the game under it takes no taps

    GameObject* card = Child("Card", back, {0.08f, 0.3f}, {0.92f, 0.72f});
    card->AddComponent<engine::Image>()->color = Color(0.96f, 0.96f, 0.93f, 1);
    card->AddComponent<engine::Button>()->onClick.Add([this] { PressAd(); });
    Label(Child("Network", card, {0, 0.7f}, {1, 0.95f}),
          std::string("Test ad: ") + NameOf(_current.network), 56, Color(0.2f, 0.2f, 0.22f, 1));
    Label(Child("Kind", card, {0, 0.4f}, {1, 0.7f}),
          _current.rewarded ? "Rewarded video" : "Interstitial", 90, Color(0.1f, 0.1f, 0.12f, 1))
        ->fontStyle = engine::FontStyle::Bold;
    _countdown.reset(Label(Child("Countdown", card, {0, 0.12f}, {1, 0.36f}), "", 60,
                           Color(0.25f, 0.25f, 0.3f, 1)));
    if (_current.rewarded) {
        GameObject* track = Child("Progress", back, {0.08f, 0.24f}, {0.92f, 0.24f}, {0, 28});
        track->AddComponent<engine::Image>()->color = Color(0, 0, 0, 0.35f);
        GameObject* fill = Child("Fill", track, {0, 0}, {1, 1});
        auto* fillImage = fill->AddComponent<engine::Image>();
        fillImage->color = Color(1, 0.8f, 0.2f, 1);
        fillImage->type = engine::Image::Type::Filled;
        fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
        fillImage->fillAmount = 0;
        fillImage->raycastTarget = false;
        _progress.reset(fillImage);
    } else {
        // An interstitial has no bar, so a reference left from an earlier video is dropped and
        // OnUpdate skips the bar.
        _progress.reset();
    }
    GameObject* close = Child("AdCloseButton", back, {1, 1}, {1, 1}, {220, 120}, {-140, -110});
    close->AddComponent<engine::Image>()->color = Color(0, 0, 0, 0.6f);
    auto* button = close->AddComponent<engine::Button>();
    button->onClick.Add([this] { PressClose(); });
    _closeLabel.reset(Label(Child("Label", close, {0, 0}, {1, 1}), "Close", 48, Color::White()));
    // Starts hidden; OnUpdate switches it on when closeShown says so, which for an interstitial is
    // after its close delay.
    close->SetActive(false);
    _screenRoot.reset(root);
    _closeControl.reset(close);
}

// The ad stays on screen: a tap queues the clicked report and changes nothing else, so each tap
// reports again.
void AdStandinHub::PressAd() {
    if (_screen.showing && _current.clicked) Push(0, _current.owner, _current.clicked);
}

// Without an engine the banner is still listed and gets an id, but has no view. The canvas is made
// for the first banner and reused, sorted at 900 so that a full-screen ad at 1000 covers it.
int AdStandinHub::AddBanner(const BannerPlacement& placement, const std::string& label,
                            std::function<void()> onTap) {
    Banner banner{_nextBanner++, placement, {}};
    if (engine::Engine::TryGet()) {
        GameObject* canvasObject = _bannerCanvas.get();
        if (!canvasObject) {
            canvasObject = GameObject::Create("AdBanners");
            engine::DontDestroyOnLoad(canvasObject);
            canvasObject->AddComponent<engine::Canvas>()->sortingOrder = 900;
            auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
            // Constant pixel size leaves the scale to LayoutBanners, which sets it from the
            // window's width.
            scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
            _bannerCanvas.reset(canvasObject);
        }
        GameObject* view = Child("AdBanner", canvasObject, {0, 1}, {0, 1});
        // Anchor and pivot are both the top left corner, so a placement's x and y give the
        // banner's own top left corner.
        RectTransform::Of(view)->SetPivot({0, 1});
        auto* image = view->AddComponent<engine::Image>();
        image->color = Color(0.97f, 0.95f, 0.86f, 1);
        image->raycastTarget = true;
        if (onTap) view->AddComponent<engine::Button>()->onClick.Add(std::move(onTap));
        GameObject* edge = Child("Edge", view, {0, 0}, {1, 0}, {0, 2});
        edge->AddComponent<engine::Image>()->color = Color(0.55f, 0.5f, 0.35f, 1);
        Label(Child("Label", view, {0, 0}, {1, 1}), label, 16, Color(0.25f, 0.22f, 0.15f, 1));
        banner.view.reset(view);
    }
    _banners.push_back(banner);
    LayoutBanners();
    return banner.id;
}

// The view is destroyed before its entry goes, as the entry holds the reference to it. An unknown
// id does nothing. The other banners keep their places and the canvas stays for the next one.
void AdStandinHub::RemoveBanner(int id) {
    for (Banner& b : _banners)
        if (b.id == id)
            if (GameObject* view = b.view.get()) engine::Destroy(view);
    std::erase_if(_banners, [id](const Banner& b) { return b.id == id; });
}

std::vector<BannerPlacement> AdStandinHub::Banners() const {
    std::vector<BannerPlacement> out;
    for (const Banner& b : _banners) out.push_back(b.placement);
    return out;
}

void AdStandinHub::LayoutBanners() {
    // Noted before the early return, so with no banner canvas OnUpdate does not call this again
    // every frame.
    _laidOutWidth = engine::Screen::width();
    _laidOutHeight = engine::Screen::height();
    GameObject* canvasObject = _bannerCanvas.get();
    if (!canvasObject) return;
    // Phone units scale with the width of the portrait window.
    if (auto* scaler = canvasObject->GetComponent<engine::CanvasScaler>())
        scaler->scaleFactor = static_cast<float>(engine::Screen::width()) / kScreenWidth;
    for (Banner& b : _banners)
        if (GameObject* view = b.view.get()) {
            RectTransform* rect = RectTransform::Of(view);
            // Sizes stay in phone units and the canvas scales them: in a window 1080 wide the
            // factor is 3, so a 320 by 50 banner covers 960 by 150 pixels. The sign of y flips
            // because placements count down from the top edge while the canvas counts up.
            rect->SetSizeDelta({b.placement.width, b.placement.height});
            rect->SetAnchoredPosition({b.placement.x, -b.placement.y});
        }
}

}  // namespace standins
