#pragma once
// A small player base for the server: N devices, each the real game (headless, autoplaying)
// with a data folder of its own, over D days of the game's own calendar. Devices install over
// the first days; on each later day a device plays again with a chance that starts at the
// return rate and fades a little every day, as real players drift away.
#include <cstdint>
#include <string>

namespace tbserver {

struct SimulationConfig {
    int devices = 20;
    int days = 7;
    // The server the games talk to ("http://127.0.0.1:N" or "https://...").
    std::string url;
    // For an HTTPS server: the certificate the games trust.
    std::string caFile;
    // The game program; empty: the one beside this program (or in the build tree).
    std::string game;
    // Where the devices' data folders go.
    std::string folder;
    // The chance that a device plays the day after its install; later days fade from it.
    double returnRate = 0.5;
    // Each later day's chance is the day before's times this.
    double fade = 0.9;
    // Devices install on the first this-many days (0: the first half of the days).
    int installDays = 0;
    // Each run plays a game time drawn from [seconds / 2, seconds * 3 / 2].
    double seconds = 30;
    // Games at once (0: the machine's cores).
    int jobs = 0;
    std::uint64_t seed = 1;
};

struct SimulationResult {
    int runs = 0;
    int failed = 0;
    double wallSeconds = 0;
};

// Plays the days in order, each day's games in parallel. False, with the reason, when the
// simulation cannot start (no game program, bad values); failed games are counted and their
// logs kept.
bool Simulate(const SimulationConfig& config, const std::string& self, SimulationResult& result,
              std::string& error);

}  // namespace tbserver
