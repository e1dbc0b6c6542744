// Preference store: a committed set (p50/p99 from per-call timings) and a read from memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchDir.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {

// A store about as full as the game's: a few dozen keys.
void Fill(engine::PrefStore& store) {
    // Leaves 42 keys behind: Car0 to Car39 and the two below. The read benchmarks look up Money
    // and DAY_OF_SESSION, so both must be set here.
    for (int i = 0; i < 40; ++i) store.SetInt("Car" + std::to_string(i), i);
    store.SetString("DAY_OF_SESSION", "5/9/2026 10:00:00 AM");
    store.SetInt("Money", 120);
}

// Takes the sample at rank p * (n - 1), rounded down, without interpolating: 20000 samples and p =
// 0.99 give 19799.01, so the value that sorting would put at v[19799]. nth_element reorders the
// caller's vector, which later calls can bear but which loses the order in time. p must lie in 0
// to 1; an empty vector gives 0.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

void BM_PrefsSetCommitted(benchmark::State& state) {
    engine::Log::SetConsole(false);
    // Declared before the store, so the store is destroyed first, while dir still exists.
    BenchDir dir;
    engine::PrefStore store(engine::PrefStore::PathIn(dir.path));
    Fill(store);
    std::vector<double> micros;
    // Room for 65536 samples, above the 20000 fixed iterations, so push_back never reallocates
    // inside the loop.
    micros.reserve(1 << 16);
    int value = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ok = store.SetInt("Money", ++value);  // a new value each time: a real write
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        // Stored after the second clock reading, so it is not in the sample, but it does count in
        // the benchmark's own mean time.
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
    std::error_code ec;
    // Read while the store is still open; the error_code overload does not throw if the size can't
    // be had.
    state.counters["wal_kb"] =
        static_cast<double>(std::filesystem::file_size(store.Path() + "-wal", ec)) / 1024.0;
}
BENCHMARK(BM_PrefsSetCommitted)->Iterations(20000);

// Sets as the game makes them: a few at a time with frames in between, which gives the
// background checkpoint room to finish.
void BM_PrefsSetCommittedSpaced(benchmark::State& state) {
    engine::Log::SetConsole(false);
    BenchDir dir;
    engine::PrefStore store(engine::PrefStore::PathIn(dir.path));
    Fill(store);
    std::vector<double> micros;
    micros.reserve(1 << 14);
    int value = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ok = store.SetInt("Money", ++value);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // The pause keeps the sleep out of the benchmark's own time; the sample is already
        // complete by then. The 5000 iterations sleep at least 2.5 s in all.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        state.ResumeTiming();
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
    std::error_code ec;
    state.counters["wal_kb"] =
        static_cast<double>(std::filesystem::file_size(store.Path() + "-wal", ec)) / 1024.0;
}
BENCHMARK(BM_PrefsSetCommittedSpaced)->Iterations(5000);

void BM_PrefsSetString(benchmark::State& state) {
    engine::Log::SetConsole(false);
    BenchDir dir;
    engine::PrefStore store(engine::PrefStore::PathIn(dir.path));
    Fill(store);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int n = 0;
    for (auto _ : state) {
        // Built before the clock starts, so only the set is measured. The counter makes each value
        // new: n = 1 gives -8584100000000. Fill does not set this key, so the first call adds it
        // and the later ones replace its value.
        std::string v = "-8584" + std::to_string(++n) + "00000000";
        auto start = std::chrono::steady_clock::now();
        bool ok = store.SetString("start_sessionDay_START", v);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_PrefsSetString)->Iterations(20000);

void BM_PrefsCachedRead(benchmark::State& state) {
    engine::Log::SetConsole(false);
    BenchDir dir;
    engine::PrefStore store(engine::PrefStore::PathIn(dir.path));
    Fill(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Money"));
}
BENCHMARK(BM_PrefsCachedRead);

// Times HasKey on a key that Fill stored as a string; the text itself is not asked for.
void BM_PrefsCachedReadString(benchmark::State& state) {
    engine::Log::SetConsole(false);
    BenchDir dir;
    engine::PrefStore store(engine::PrefStore::PathIn(dir.path));
    Fill(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.HasKey("DAY_OF_SESSION"));
}
BENCHMARK(BM_PrefsCachedReadString);

}  // namespace

BENCHMARK_MAIN();
