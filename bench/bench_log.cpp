// One engine-log line as the running game writes it: a file sink, and a listener that wants the
// stack traces of errors and exceptions only, as the error tracker does. Fixed iteration counts,
// so that a callgrind run divides into instructions per line:
//   valgrind --tool=callgrind --toggle-collect='*BM_LogLine*' build/bench/bench/bench_log
#include <benchmark/benchmark.h>

#include <string>

#include "engine/log/Log.h"

namespace {

using engine::Log;
using engine::LogType;

void BM_LogLine(benchmark::State& state) {
    const auto type = static_cast<LogType>(state.range(0));
    Log::SetConsole(false);
    Log::SetFile("/dev/null");
    size_t traced = 0;
    const int id = Log::AddCallback([&traced](const std::string&, const std::string& stack,
                                              LogType) { traced += stack.size(); },
                                    {LogType::Error, LogType::Exception});
    const std::string line = "GAME LEVEL: PASSLEVEL: 12";
    for (auto _ : state) Log::Write(type, line);
    Log::RemoveCallback(id);
    Log::SetFile("");
    state.counters["trace_bytes"] =
        benchmark::Counter(double(traced), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LogLine)
    ->ArgName("kind")
    ->Arg(static_cast<int>(LogType::Log))
    ->Arg(static_cast<int>(LogType::Error))
    ->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
