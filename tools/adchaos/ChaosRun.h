#pragma once
// adchaos: seeded random schedules against the ad contract. Each schedule is a fresh headless
// engine with the real adapters, request order and a real global ad controller (the default one
// or the splash strategy) over the two network stand-ins. It draws the networks' fill, latency,
// failures and video lengths, a request order, and a run of requests, shows, skips, break-offs,
// taps, pauses and resumes, disables and enables and changes of the networks' behaviour, as the
// game and its player might make them, then lets every ad end and checks the contract. The same
// seed replays the same schedule, frame for frame.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/adchaos/FaultyAdapters.h"

namespace adchaos {

// The rules of the contract a schedule is checked against.
enum class Rule {
    OneOutcome,    // every Show ends in exactly one of watched or closed
    Reward,        // a reward only for a video seen to its end or confirmed
    OneOnScreen,   // never two full-screen ads or two banners on screen
    BannerHidden,  // a hidden banner leaves the screen
    Fallback,      // a failed first network always asks the second
    CallerGone,    // no callback after its caller is gone
    Unpaused,      // the game is never left paused
};

const char* RuleId(Rule rule);
const char* RuleText(Rule rule);

// One broken rule in one schedule: the first time it broke, and how often.
struct Violation {
    Rule rule;
    std::string detail;
    int count = 1;
};

// What the process needs once before its first schedule: the platform facts in a folder of its
// own (removed again), a quiet console, and an SDK that trusts the client, so that requests go
// out as on a phone. The maker's SDK is not under test.
class Environment {
public:
    Environment();
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::string _folder;
};

// Plays the schedule drawn from seed and returns the rules it broke.
std::vector<Violation> RunSchedule(uint64_t seed, Fault fault = Fault::None);

}  // namespace adchaos
