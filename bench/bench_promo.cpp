// Promo video costs, offscreen on this machine's GL (Mesa llvmpipe here).
//   BM_Decode: per frame of the built-in clip, the worker's decode and conversion to RGBA, taken
//   as fast as it delivers (the main thread only waits).
//   BM_DecodeAndUpload: the same clip shown by the renderer: on the main thread the hand-over to
//   the texture plus the renderer's upload and draw of it (upload_ms), and what it waited for the
//   decoder (wait_ms, which decoding in parallel keeps near zero).
//   BM_GameFrameWithPromo: per frame of the game scene while the built-in interstitial plays,
//   the main thread's CPU time and the whole frame's wall time (the driver's waits included),
//   each beside the same scene without the promo and as a ratio to it, and the frames over
//   16.7 ms of wall time.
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
        // One frame's main-thread CPU time and wall time.
        struct Sum {
            double cpu = 0, wall = 0;
            int64_t frames = 0, over = 0;
            void Frame(engine::Engine& e) {
                const double c0 = ThreadCpuMs();
                const auto w0 = Clock::now();
                e.Step();
                const double ms = Ms(Clock::now() - w0);
                cpu += ThreadCpuMs() - c0;
                wall += ms;
                ++frames;
                if (ms > 1000.0 / 60.0) ++over;
            }
            double Cpu() const { return frames ? cpu / double(frames) : 0; }
            double Wall() const { return frames ? wall / double(frames) : 0; }
        };
        // The game's frames alone, with real time between them as below.
        Sum base;
        for (int i = 0; i < 240; ++i) {
            base.Frame(eng);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }

        using CrossPromoSystem::CrossPromo;
        CrossPromo::Init();
        CrossPromo::RequestInterstitial();
        CrossPromo::ShowInterstitial();
        for (int i = 0; i < 300 && !CrossPromo::InterstitiaIsShown(); ++i) eng.Step();
        if (!CrossPromo::InterstitiaIsShown()) {
            state.SkipWithError("the promo did not show");
            CrossPromo::Shutdown();
            return;
        }
        for (int i = 0; i < 30; ++i) {
            eng.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(33));  // the clip plays on
        }
        Sum promo;
        for (auto _ : state) {
            promo.Frame(eng);
            // Real time passes between frames, so the decoder keeps up with the clip.
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            state.ResumeTiming();
        }
        if (!CrossPromo::InterstitiaIsShown()) state.SkipWithError("the promo stopped showing");
        state.counters["base_cpu_ms"] = base.Cpu();
        state.counters["promo_cpu_ms"] = promo.Cpu();
        state.counters["cpu_ratio"] = base.Cpu() > 0 ? promo.Cpu() / base.Cpu() : 0;
        state.counters["base_wall_ms"] = base.Wall();
        state.counters["promo_wall_ms"] = promo.Wall();
        state.counters["wall_ratio"] = base.Wall() > 0 ? promo.Wall() / base.Wall() : 0;
        state.counters["base_over_16ms"] = static_cast<double>(base.over);
        state.counters["promo_over_16ms"] = static_cast<double>(promo.over);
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
