// Launch to the first frame: the game offscreen (`tollbrook --offscreen --frames 3 --stats`)
// against the least any program can do, a bare SDL window on the same offscreen driver with an
// OpenGL 3.3 core context cleared once, both started as fresh processes in the same run. Both
// count from the start of main(). Counters: medians in ms, and their ratio; the game's first
// frame shows its launch colour, so the first frame with its pre-loading screen drawn (game_ui_ms,
// ui_ratio) is counted too.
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
Clock::time_point g_mainStart;

// The bare program: prints the milliseconds from main() to the first cleared frame.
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
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - g_mainStart).count();
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

std::string Self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Runs a program to its end; its standard output, or empty on failure.
std::string RunProgram(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return {};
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
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? (text.empty() ? " " : text) : "";
}

// A launch moment ("first_frame_ms") from a stats file; -1 when it is not there.
double LaunchMs(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    const auto at = text.find("\"" + key + "\"");
    if (at == std::string::npos) return -1;
    return std::atof(text.c_str() + text.find(':', at) + 1);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_FirstFrameAgainstBareWindow(benchmark::State& state) {
    const std::filesystem::path game =
        std::filesystem::path(Self()).parent_path().parent_path() / "launcher" / "tollbrook";
    char pattern[] = "/tmp/tb-startup-XXXXXX";
    const std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    std::vector<double> bare, ours, oursUi;
    for (auto _ : state) {
        const std::string b = RunProgram({Self(), "--bare-window"});
        const std::string stats = dir + "/stats.json";
        std::filesystem::remove(stats);
        const std::string g = RunProgram({game.string(), "--offscreen", "--frames", "3",
                                          "--data-dir", dir + "/data", "--stats", stats});
        if (b.empty() || g.empty()) {
            state.SkipWithError("a program failed to start");
            break;
        }
        bare.push_back(std::atof(b.c_str()));
        ours.push_back(LaunchMs(stats, "first_frame_ms"));
        oursUi.push_back(LaunchMs(stats, "first_ui_frame_ms"));
    }
    std::filesystem::remove_all(dir);
    const double bareMs = Median(bare), oursMs = Median(ours), uiMs = Median(oursUi);
    state.counters["bare_ms"] = bareMs;
    state.counters["game_ms"] = oursMs;
    state.counters["ratio"] = bareMs > 0 ? oursMs / bareMs : 0;
    state.counters["game_ui_ms"] = uiMs;
    state.counters["ui_ratio"] = bareMs > 0 ? uiMs / bareMs : 0;
}
BENCHMARK(BM_FirstFrameAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
    g_mainStart = Clock::now();
    if (argc > 1 && std::string(argv[1]) == "--bare-window") return BareWindow();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
