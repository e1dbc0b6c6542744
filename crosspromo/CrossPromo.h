#pragma once
// The cross-promotion module: set-up, loads of the two kinds, preparing and showing them in
// their views, status queries and the events its callers listen to. Static, main thread only;
// every operation but Init needs Init to have run (the others do nothing before it). The app
// facts and the events belong to the run: each engine starts with none heard and none set.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/RunScoped.h"

namespace CrossPromoSystem {

class LoadController;
class InterstitialController;
class VideoIncutController;

class CrossPromo {
    struct IdentifierTag;
    struct UniqueIdentifierTag;
    struct AppVersionTag;
    struct FirstPreloadLocalTag {
        static constexpr bool kInitial = true;
    };
    struct VideoIncutLoadedTag;
    struct InterstitialLoadedTag;
    struct VideoInCutFailedLoadTag;
    struct InterstitialFailedLoadTag;
    struct VideoInCutCloseTag;
    struct VideoInCutShowTag;
    struct VideoInCutClickTag;
    struct InterstitialShowTag;
    struct InterstitialClickTag;
    struct InterstitialCloseTag;

public:
    static inline engine::RunValue<std::string, IdentifierTag> Identifier;
    static inline engine::RunValue<std::string, UniqueIdentifierTag> UniqueIdentifier;
    static inline engine::RunValue<std::string, AppVersionTag> AppVersion;
    static inline engine::RunValue<bool, FirstPreloadLocalTag> FirstPreloadLocal;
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

    static inline engine::RunEvent<VideoIncutLoadedTag> OnVideoIncutLoaded;
    static inline engine::RunEvent<InterstitialLoadedTag> OnInterstitialLoaded;
    static inline engine::RunEvent<VideoInCutFailedLoadTag> OnVideoInCutFailedLoad;
    static inline engine::RunEvent<InterstitialFailedLoadTag> OnInterstitialFailedLoad;
    static inline engine::RunEvent<VideoInCutCloseTag> OnVideoInCutClose;
    static inline engine::RunEvent<VideoInCutShowTag> OnVideoInCutShow;
    static inline engine::RunEvent<VideoInCutClickTag> OnVideoInCutClick;
    static inline engine::RunEvent<InterstitialShowTag> OnInterstitialShow;
    static inline engine::RunEvent<InterstitialClickTag> OnInterstitialClick;
    static inline engine::RunEvent<InterstitialCloseTag> OnInterstitialClose;

    // For the debug panels and tests: the module's parts (null before Init).
    static LoadController* loadController();
    static InterstitialController* interstitial();
    static VideoIncutController* videoIncut();
};

}  // namespace CrossPromoSystem
