// adchaos: seeded random schedules against the ad contract.
//   adchaos [--seed N] [--schedules N] [--inject FAULT] [--log]
// Schedule i plays the seed N + i; each broken rule is one line naming the seed that replays it
// (adchaos --seed S --schedules 1). The last line counts schedules and violations. Exit 0 when
// none broke a rule, 1 when one did, 2 on a usage error. --inject swaps in a known-faulty
// adapter, to show that the checks see what it breaks.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <optional>

#include "engine/log/Log.h"
#include "tools/adchaos/ChaosRun.h"
#include "tools/cli/ToolCli.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Plays seeded random schedules of requests, shows, skips, break-offs, pauses, "
        "disables and network faults against the ad layer and checks its contract."};
    tools::SetUp(app, "adchaos");
    uint64_t seed = 1;
    int schedules = 1000;
    std::string inject = "none";
    app.add_option("--seed", seed, "seed of the first schedule; the others follow it")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--schedules", schedules, "how many schedules to play")
        ->check(CLI::Range(1, 100000000));
    app.add_option("--inject", inject, "a known-faulty adapter to swap in")
        ->check(CLI::IsMember(adchaos::FaultNames()));
    bool log = false;
    app.add_flag("--log", log, "print the engine log of the schedules (to replay one)");
    if (std::optional<int> done = tools::Parse(app, argc, argv)) return *done;
    const adchaos::Fault fault = adchaos::ParseFault(inject).value_or(adchaos::Fault::None);

    adchaos::Environment environment;
    if (log) engine::Log::SetConsole(true);
    int64_t violations = 0;
    for (int i = 0; i < schedules; ++i) {
        const uint64_t s = seed + static_cast<uint64_t>(i);
        for (const adchaos::Violation& v : adchaos::RunSchedule(s, fault)) {
            ++violations;
            std::cout << "seed " << s << ": " << adchaos::RuleId(v.rule) << ": "
                      << adchaos::RuleText(v.rule) << ": " << v.detail;
            if (v.count > 1) std::cout << " (and " << v.count - 1 << " more)";
            std::cout << " [replay: adchaos --seed " << s << " --schedules 1";
            if (fault != adchaos::Fault::None) std::cout << " --inject " << inject;
            std::cout << "]" << std::endl;
        }
    }
    std::cout << schedules << " schedules, " << violations << " violations" << std::endl;
    return violations > 0 ? 1 : 0;
}
