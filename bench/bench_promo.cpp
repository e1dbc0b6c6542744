// Promo video costs, offscreen on this machine's GL (Mesa llvmpipe here).
//   BM_Decode: per frame of the built-in clip, the worker's decode and conversion to RGBA, taken
//   as fast as it delivers (the main thread only waits).
//   BM_DecodeAndUpload: the same clip shown by the renderer: on the main thread the hand-over to
//   the texture plus the renderer's upload and draw of it (upload_ms), and what it waited for the
//   decoder (wait_ms, which decoding in parallel keeps near zero).
//   BM_GameFrameWithPromo: the main thread's CPU time per frame of the game scene while the
//   built-in interstitial plays, and its ratio to a frame of the same scene without it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "content/GameScene.h"
#include "content/PromoTemplates.h"
#include "crosspromo/CrossPromo.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneService.h"
#include "engine/video/VideoDecoder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

const std::string kClip = std::string(TB_SOURCE_DIR) + "/assets/LocalAd/LocalVideo.mp4";

void BM_DecodeAndUpload(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine eng;
    engine::Renderer* r = engine::CreateVideo(engine::VideoMode::Offscreen, 540, 960);
    if (!r) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    engine::VideoDecoderOptions options;
    options.loop = true;
    options.queueFrames = 1;  // each frame is decoded while the last one is handed over
    engine::VideoDecoder decoder(kClip, options);
    auto texture = engine::Texture::FromPixels(360, 640, {});
    engine::UiDrawList ui;
    engine::UiQuad q;
    q.w = 540, q.h = 960;
    q.texture = texture;
    ui.quads.push_back(q);
    r->SetUiSource([&ui](int, int) -> const engine::UiDrawList& { return ui; });
    double decode = 0, upload = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine::VideoFrame f;
        while (!decoder.Pop(f)) {
            if (decoder.state() == engine::VideoDecoder::State::Failed) {
                state.SkipWithError("decode failed");
                return;
            }
            std::this_thread::yield();
        }
        auto t1 = Clock::now();
        decoder.Recycle(texture->ExchangePixels(f.width, f.height, std::move(f.rgba)));
        eng.Step();
        auto t2 = Clock::now();
        decode += Ms(t1 - t0);
        upload += Ms(t2 - t1);
        ++frames;
    }
    state.counters["wait_ms"] = frames ? decode / double(frames) : 0;
    state.counters["upload_ms"] = frames ? upload / double(frames) : 0;
}

void BM_Decode(benchmark::State& state) {
    engine::VideoDecoderOptions options;
    options.loop = true;
    engine::VideoDecoder decoder(kClip, options);
    engine::VideoFrame f;
    for (auto _ : state) {
        while (!decoder.Pop(f)) {
            if (decoder.state() == engine::VideoDecoder::State::Failed) {
                state.SkipWithError("decode failed");
                return;
            }
            std::this_thread::yield();
        }
        decoder.Recycle(std::move(f.rgba));
    }
}

void BM_GameFrameWithPromo(benchmark::State& state) {
    engine::Log::SetConsole(false);
    char pattern[] = "/tmp/tb-bench-promo-XXXXXX";
    const std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    engine::PlatformConfig pc;
    pc.dataDir = dir;
    engine::Platform::Configure(pc);
    engine::Resources::SetRoot(engine::Platform::ShippedDataPath());
    engine::Prefs::Open(dir);
    {
        engine::EngineConfig ec;
        ec.virtualClock = true;
        engine::Engine eng(ec);
        engine::Renderer* r = engine::CreateVideo(engine::VideoMode::Offscreen, 540, 960);
        if (!r) {
            state.SkipWithError("no offscreen GL");
            return;
        }
        engine::Audio::SetDataFolder(engine::Platform::ShippedDataPath());
        RegisterGameScene();
        RegisterPromoTemplates();
        engine::SceneService::LoadScene("Game");
        for (int i = 0; i < 60; ++i) eng.Step();
        // The game's frames alone.
        const int kBase = 240;
        double base = 0;
        for (int i = 0; i < kBase; ++i) {
            const double c0 = ThreadCpuMs();
            eng.Step();
            base += ThreadCpuMs() - c0;
        }
        base /= kBase;

        using CrossPromoSystem::CrossPromo;
        CrossPromo::Init();
        CrossPromo::RequestInterstitial();
        CrossPromo::ShowInterstitial();
        for (int i = 0; i < 300 && !CrossPromo::InterstitiaIsShown(); ++i) eng.Step();
        for (int i = 0; i < 30; ++i) {
            eng.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(33));  // the clip plays on
        }
        double promo = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            const double c0 = ThreadCpuMs();
            eng.Step();
            promo += ThreadCpuMs() - c0;
            ++frames;
            // Real time passes as on a device at 30 frames a second, so the clip advances.
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            state.ResumeTiming();
        }
        promo = frames ? promo / double(frames) : 0;
        state.counters["base_cpu_ms"] = base;
        state.counters["promo_cpu_ms"] = promo;
        state.counters["ratio"] = base > 0 ? promo / base : 0;
        CrossPromo::Shutdown();
    }
    engine::Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeAndUpload)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GameFrameWithPromo)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
