// The launch, against the least any program can do: a bare SDL window on the same offscreen
// driver with an OpenGL 3.3 core context cleared once. Every program is started fresh in the same
// run, and every time counts from before its start (the fork), so the dynamic loading before
// main() is in:
// - first frame: the game's first frame and its first frame with the pre-loading screen drawn
//   (`tollbrook --offscreen --frames 3 --stats`), against the bare program's cleared frame;
// - quit after one frame: the whole life of `tollbrook --offscreen --frames 1`, against the bare
//   program's;
// - launch frames: for every [ads] strategy, the frames from launch to the menu whose own work
//   passed 16.7 ms (`--stats`: launch.menu_frames_over_budget), the largest count of the runs.
// Counters: medians in ms, and their ratios.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// The bare program: prints the steady clock (ns) at its first cleared frame.
int BareWindow() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || SDL_GL_LoadLibrary(nullptr))
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w =
        SDL_CreateWindow("bare", 0, 0, 1080 / 2, 1920 / 2, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) return 1;
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) return 1;
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    using Finish = void (*)();
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    clearColor(0.2f, 0.3f, 0.4f, 1);
    clear(0x00004000);  // GL_COLOR_BUFFER_BIT
    SDL_GL_SwapWindow(w);
    finish();
    std::printf("%lld\n", static_cast<long long>(NowNs()));
    std::fflush(stdout);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

std::string Self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

std::filesystem::path Game() {
    return std::filesystem::path(Self()).parent_path().parent_path() / "launcher" / "tollbrook";
}

struct Ran {
    bool ok = false;
    std::string out;        // its standard output
    int64_t startedNs = 0;  // before the fork
    double lifeMs = 0;      // fork to exit
};

// Runs a program to its end.
Ran RunProgram(const std::vector<std::string>& args) {
    Ran r;
    int out[2];
    if (pipe(out) != 0) return r;
    r.startedNs = NowNs();
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.out.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    r.lifeMs = static_cast<double>(NowNs() - r.startedNs) / 1e6;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A number from a stats file ("first_frame_ms"); -1 when it is not there.
double StatsNumber(const std::string& text, const std::string& key) {
    const auto at = text.find("\"" + key + "\"");
    if (at == std::string::npos) return -1;
    return std::atof(text.c_str() + text.find(':', at) + 1);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/tb-startup-XXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void BM_FirstFrameAgainstBareWindow(benchmark::State& state) {
    TempDir dir;
    std::vector<double> bare, ours, oursUi;
    for (auto _ : state) {
        const Ran b = RunProgram({Self(), "--bare-window"});
        const std::string stats = dir.path() + "/stats.json";
        std::filesystem::remove(stats);
        const Ran g = RunProgram({Game().string(), "--offscreen", "--frames", "3", "--data-dir",
                                  dir.path() + "/data", "--stats", stats});
        const std::string text = ReadFile(stats);
        const double from = StatsNumber(text, "from_steady_ns");
        if (!b.ok || !g.ok || from < 0) {
            state.SkipWithError("a program failed");
            break;
        }
        bare.push_back(static_cast<double>(std::atoll(b.out.c_str()) - b.startedNs) / 1e6);
        const double beforeMain = (from - static_cast<double>(g.startedNs)) / 1e6;
        ours.push_back(beforeMain + StatsNumber(text, "first_frame_ms"));
        oursUi.push_back(beforeMain + StatsNumber(text, "first_ui_frame_ms"));
    }
    const double bareMs = Median(bare), oursMs = Median(ours), uiMs = Median(oursUi);
    state.counters["bare_ms"] = bareMs;
    state.counters["game_ms"] = oursMs;
    state.counters["ratio"] = bareMs > 0 ? oursMs / bareMs : 0;
    state.counters["game_ui_ms"] = uiMs;
    state.counters["ui_ratio"] = bareMs > 0 ? uiMs / bareMs : 0;
}
BENCHMARK(BM_FirstFrameAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_QuitAfterOneFrameAgainstBareWindow(benchmark::State& state) {
    TempDir dir;
    std::vector<double> bare, ours;
    for (auto _ : state) {
        const Ran b = RunProgram({Self(), "--bare-window"});
        const Ran g = RunProgram(
            {Game().string(), "--offscreen", "--frames", "1", "--data-dir", dir.path() + "/data"});
        if (!b.ok || !g.ok) {
            state.SkipWithError("a program failed");
            break;
        }
        bare.push_back(b.lifeMs);
        ours.push_back(g.lifeMs);
    }
    const double bareMs = Median(bare), oursMs = Median(ours);
    state.counters["bare_ms"] = bareMs;
    state.counters["game_ms"] = oursMs;
    state.counters["ratio"] = bareMs > 0 ? oursMs / bareMs : 0;
}
BENCHMARK(BM_QuitAfterOneFrameAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_LaunchFramesOverBudget(benchmark::State& state) {
    // The strategies of the [ads] setting; the native one is Android's.
    const std::vector<std::string> strategies = {"default",     "splash_inter", "splash_cross",
                                                 "cross_incut", "ironsource",   "native"};
    TempDir dir;
    std::vector<double> worst(strategies.size(), 0), menuMs(strategies.size(), 0);
    for (auto _ : state) {
        for (size_t k = 0; k < strategies.size(); ++k) {
            const std::string config = dir.path() + "/" + strategies[k] + ".toml";
            std::ofstream(config) << "[ads]\nstrategy = \"" << strategies[k] << "\"\n";
            const std::string stats = dir.path() + "/stats.json";
            std::filesystem::remove(stats);
            // A fresh data folder: a first start, as the splash strategies want.
            std::filesystem::remove_all(dir.path() + "/data");
            std::vector<std::string> args = {
                Game().string(), "--offscreen", "--seconds",          "3",       "--config",
                config,          "--data-dir",  dir.path() + "/data", "--stats", stats};
            if (strategies[k] == "native") args.insert(args.end(), {"--platform", "android"});
            const Ran g = RunProgram(args);
            const std::string text = ReadFile(stats);
            const double over = StatsNumber(text, "menu_frames_over_budget");
            if (!g.ok || over < 0) {
                state.SkipWithError(("no menu with the " + strategies[k] + " strategy").c_str());
                return;
            }
            worst[k] = std::max(worst[k], over);
            menuMs[k] = std::max(menuMs[k], StatsNumber(text, "menu_ms"));
        }
    }
    for (size_t k = 0; k < strategies.size(); ++k) {
        state.counters[strategies[k] + "_over"] = worst[k];
        state.counters[strategies[k] + "_menu_ms"] = menuMs[k];
    }
}
BENCHMARK(BM_LaunchFramesOverBudget)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--bare-window") return BareWindow();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
