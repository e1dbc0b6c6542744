#pragma once
// The cross-promotion module: set-up, loads of the two kinds, preparing and showing them in
// their views, status queries and the events its callers listen to. Static, main thread only;
// every operation but Init needs Init to have run (the others do nothing before it).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace CrossPromoSystem {

class LoadController;
class InterstitialController;
class VideoIncutController;

class CrossPromo {
public:
    static inline std::string Identifier;
    static inline std::string UniqueIdentifier;
    static inline std::string AppVersion;
    static inline bool FirstPreloadLocal = true;
    // Where Init takes the device id from on Android (the plug-in's, set by the SDK bootstrap);
    // empty, and everywhere else: the engine's own id.
    static inline std::function<std::string()> AndroidDeviceId;

    static void Init();
    static bool Inited();
    // Drops the controllers and their views; Init may run again (a new engine, the tests).
    static void Shutdown();

    static void RequestInterstitial();
    static void RequestVideoInCut();
    static void PrepareInterstitial(std::function<void()> onPrepared);
    static void PrepareVideoInCut(std::function<void()> onPrepared);
    static void ShowInterstitial();
    static void ShowVideoInCut();
    static void HideInterstitial();
    static void HideVideoInCut();
    static void SetVideoInCutPosition(engine::Vec2 position, engine::Vec2 size,
                                      engine::Vec2 anchorMin, engine::Vec2 anchorMax);

    static bool InterstitialLoaded();
    static bool VideoIncutLoaded();
    static bool InterstitiaIsShown();
    static bool VideoIncutIsShown();

    static inline engine::Event<> OnVideoIncutLoaded;
    static inline engine::Event<> OnInterstitialLoaded;
    static inline engine::Event<> OnVideoInCutFailedLoad;
    static inline engine::Event<> OnInterstitialFailedLoad;
    static inline engine::Event<> OnVideoInCutClose;
    static inline engine::Event<> OnVideoInCutShow;
    static inline engine::Event<> OnVideoInCutClick;
    static inline engine::Event<> OnInterstitialShow;
    static inline engine::Event<> OnInterstitialClick;
    static inline engine::Event<> OnInterstitialClose;

    // For the debug panels and tests: the module's parts (null before Init).
    static LoadController* loadController();
    static InterstitialController* interstitial();
    static VideoIncutController* videoIncut();
};

}  // namespace CrossPromoSystem
