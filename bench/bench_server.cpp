// tollbrook-server under load: a thousand keep-alive clients at once, each sending metric
// requests of the game's shape one after another, every one stored (group commit) before it
// is answered; and the store alone. Fails when any request fails. Run it as
// `taskset -c 0,1 build/bench/bench/bench_server` to see a two-core machine.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/BenchDir.h"
#include "tools/server/EndpointServer.h"
#include "tools/server/LoadTest.h"
#include "tools/server/PromoCatalogue.h"
#include "tools/server/ServerLog.h"
#include "tools/server/SqliteStore.h"

namespace {

using namespace tbserver;

std::atomic<bool> g_failed{false};

// A level event as the game sends it: eleven base parameters and two of its own.
const std::string kQuery =
    "/602?metric=InGameEvents&value=1&device_id=3f2a9c1e-bench&device_model=Bench+Box&"
    "device_type=Desktop&time_zone=CET&version=0.1.0&locale=English&package_name=com.tollbrook."
    "game.TEST&dayOfInstall=12%2f25%2f2026&timeOfInstall=06%3a00%3a00&ios_version=&"
    "install_time_passed=0&level=4&event=PASSLEVEL";

// The server as tollbrook-server runs it, on its own threads, recording into SQLite on disk.
struct Running {
    BenchDir dir;
    std::unique_ptr<SqliteStore> store;
    PromoCatalogue catalogue;
    Faults faults;
    std::unique_ptr<EndpointServer> server;
    std::thread thread;

    Running() {
        ServerLog::SetQuiet(true);
        std::string error;
        store = SqliteStore::Open(dir.path + "/metrics.db", error);
        catalogue.Load(std::string(TB_SOURCE_DIR) + "/tools/server/sample/catalogue.json", error);
        ServerConfig c;
        c.port = 0;
        c.http = true;
        c.rate = 0;
        c.quiet = true;
        c.summaryStore = dir.path + "/metrics.db";
        server = std::make_unique<EndpointServer>(c, *store, catalogue, faults);
        if (!server->Bind(error)) return;
        thread = std::thread([this] { server->Run(); });
    }
    ~Running() {
        server->Stop();
        if (thread.joinable()) thread.join();
        store.reset();
        server.reset();
    }
};

// Each iteration: every client connects, then all send their requests together.
void BM_KeepAliveClients(benchmark::State& state) {
    Running running;
    LoadConfig load;
    load.port = running.server->Port();
    load.clients = static_cast<int>(state.range(0));
    load.requestsPerClient = static_cast<int>(state.range(1));
    load.target = kQuery;
    double perSecond = 0, p50 = 0, p99 = 0, failed = 0;
    for (auto _ : state) {
        LoadResult r;
        std::string error;
        if (!RunLoad(load, r, error) || r.failed > 0) {
            g_failed = true;
            state.SkipWithError((error.empty() ? DescribeLoad(r) : error).c_str());
            break;
        }
        state.SetIterationTime(r.seconds);
        perSecond += r.perSecond;
        p50 += r.p50Ms;
        p99 += r.p99Ms;
        failed += static_cast<double>(r.failed);
    }
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * load.clients * load.requestsPerClient);
    state.counters["requests_per_s"] = n > 0 ? perSecond / n : 0;
    state.counters["p50_ms"] = n > 0 ? p50 / n : 0;
    state.counters["p99_ms"] = n > 0 ? p99 / n : 0;
    state.counters["failed"] = failed;
}
BENCHMARK(BM_KeepAliveClients)
    ->Args({1000, 20})
    ->Args({100, 100})
    ->Args({10, 500})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The store alone: records committed per second, a batch per transaction.
void BM_StoreRecord(benchmark::State& state) {
    static std::unique_ptr<BenchDir> dir;
    static std::unique_ptr<SqliteStore> store;
    if (state.thread_index() == 0) {
        dir = std::make_unique<BenchDir>();
        std::string error;
        store = SqliteStore::Open(dir->path + "/metrics.db", error);
    }
    MetricRecord r;
    std::string error;
    ReadMetricRequest(kQuery, r, error);
    for (auto _ : state)
        if (!store->RecordAndWait(r)) {
            g_failed = true;
            state.SkipWithError("a record was not stored");
            break;
        }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        store.reset();
        dir.reset();
    }
}
BENCHMARK(BM_StoreRecord)->Threads(1)->Threads(64)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A thousand connections on each side want their descriptors.
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
