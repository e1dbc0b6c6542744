// tollbrook-server: metric requests recorded per second, the whole process held to one core.
// Over loopback HTTP with the game's request shape (one client, then several so that commits
// group), and the store alone. Each recorded request is on disk before it is answered.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sched.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/BenchDir.h"
#include "tools/server/EndpointServer.h"
#include "tools/server/MetricStore.h"
#include "tools/server/PromoCatalogue.h"
#include "tools/server/ServerLog.h"

namespace {

using namespace tbserver;

// A level event as the game sends it: eleven base parameters and two of its own.
const std::string kQuery =
    "/602?metric=InGameEvents&value=1&device_id=3f2a9c1e-bench&device_model=Bench+Box&"
    "device_type=Desktop&time_zone=CET&version=0.1.0&locale=English&package_name=com.tollbrook."
    "game.TEST&dayOfInstall=12%2f25%2f2026&timeOfInstall=06%3a00%3a00&ios_version=&"
    "install_time_passed=0&level=4&event=PASSLEVEL";

struct Running {
    BenchDir dir;
    std::unique_ptr<MetricStore> store;
    PromoCatalogue catalogue;
    Faults faults;
    std::unique_ptr<EndpointServer> server;
    std::thread thread;

    Running() {
        ServerLog::SetQuiet(true);
        std::string error;
        store = MetricStore::Open(dir.path + "/metrics.db", error);
        catalogue.Load(std::string(TB_SOURCE_DIR) + "/tools/server/sample/catalogue.json", error);
        ServerConfig c;
        c.port = 0;
        c.http = true;
        c.rate = 0;
        c.quiet = true;
        c.db = dir.path + "/metrics.db";
        server = std::make_unique<EndpointServer>(c, *store, catalogue, faults);
        if (!server->Bind(error)) return;
        thread = std::thread([this] { server->Run(); });
    }
    ~Running() {
        server->Stop();
        if (thread.joinable()) thread.join();
    }
};

Running* g_running = nullptr;

void BM_MetricRequestsOverLoopback(benchmark::State& state) {
    if (state.thread_index() == 0 && !g_running) g_running = new Running();
    // Threads start together; the first one sets the server up.
    while (!g_running) std::this_thread::yield();
    httplib::Client client("127.0.0.1", g_running->server->Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    long long failed = 0;
    for (auto _ : state) {
        auto r = client.Get(kQuery);
        failed += !r || r->status != 200;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["failed"] = benchmark::Counter(static_cast<double>(failed));
}
BENCHMARK(BM_MetricRequestsOverLoopback)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

void BM_StoreRecord(benchmark::State& state) {
    static std::unique_ptr<BenchDir> dir;
    static std::unique_ptr<MetricStore> store;
    if (state.thread_index() == 0) {
        dir = std::make_unique<BenchDir>();
        std::string error;
        store = MetricStore::Open(dir->path + "/metrics.db", error);
    }
    MetricRecord r;
    std::string error;
    ReadMetricRequest(kQuery, r, error);
    for (auto _ : state) benchmark::DoNotOptimize(store->Record(r));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreRecord)->Threads(1)->Threads(16)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // One core for the server, its writer and the clients alike.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_running;
    return 0;
}
