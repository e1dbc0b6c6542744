/*
 * Plays a population of devices against one server by starting the real game as child processes.
 * The settings are checked first and one shared settings file is written; then the whole schedule
 * is drawn from the seed on a single thread. After that the days run in order, each with a pool of
 * workers that take runs from a shared counter and wait for the child to end. A device keeps one
 * data folder across its days, so its runs must not overlap. Failed games are counted and reported
 * but do not stop the simulation.
 */
#include "tools/server/Simulation.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "tools/server/ServerLog.h"

extern char** environ;

namespace tbserver {
namespace {

namespace fs = std::filesystem;

// Real time allowed for one child process, separate from the game time passed as --seconds.
constexpr int kRunLimitSeconds = 300;

struct Run {
    int device = 0;
    int day = 0;
    double seconds = 0;
    std::uint64_t seed = 0;
    const char* style = "careful";
};

// A text that goes into the settings file between double quotes.
bool TomlSafe(const std::string& s) {
    // A quote would end the string, a backslash would start an escape and a control byte such as a
    // newline would break the line. Bytes from 0x80 up pass, so UTF-8 text is accepted.
    return std::none_of(s.begin(), s.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7f || c == '"' || c == '\\';
    });
}

std::string FindGame(const std::string& self) {
    fs::path dir = fs::path(self).parent_path();
    // Looks beside this program first, then in the build tree. The error_code overload makes an
    // unreadable path count as absent instead of throwing.
    for (const fs::path& p : {dir / "tollbrook", dir / ".." / ".." / "launcher" / "tollbrook"}) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

std::string DeviceFolder(const SimulationConfig& c, int device) {
    char name[32];
    // Device 7 gets "device-00007". Simulate allows at most 100000 devices, so the highest number,
    // 99999, still fits the five digits.
    std::snprintf(name, sizeof name, "device-%05d", device);
    return (fs::path(c.folder) / name).string();
}

// Runs one game to its end; its exit code, or -1 when it could not start or was stopped.
int Play(const SimulationConfig& c, const std::string& game, const std::string& settings,
         const Run& run) {
    std::string dir = DeviceFolder(c, run.device);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", run.seconds);
    // The argument list below points into these strings, so they must stay unchanged until the
    // spawn.
    std::vector<std::string> args{game,
                                  "--headless",
                                  "--autoplay",
                                  run.style,
                                  "--seconds",
                                  seconds,
                                  "--seed",
                                  std::to_string(run.seed),
                                  "--data-dir",
                                  dir,
                                  "--config",
                                  settings,
                                  "--clock-offset",
                                  std::to_string(run.day),
                                  "--log-file",
                                  dir + "/last-run.log"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    std::string err = dir + "/last-run.err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    // Truncated on each run, so the file holds the errors of the device's latest run. The device
    // folder must already exist for this open to succeed.
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    // A run limit ends the run.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kRunLimitSeconds);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child runs, which leaves room to check the time limit
        // between polls.
        pid_t r = waitpid(pid, &status, WNOHANG);
        // A child ended by a signal has no exit code and counts as -1, like one that never
        // started.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

bool Simulate(const SimulationConfig& c, const std::string& self, SimulationResult& result,
              std::string& error) {
    if (c.devices < 1 || c.devices > 100000 || c.days < 1 || c.days > 3650) {
        error = "--devices takes 1 to 100000 and --days 1 to 3650";
        return false;
    }
    // Written as negated ranges so that NaN, for which every comparison is false, is refused too.
    if (!(c.returnRate >= 0 && c.returnRate <= 1) || !(c.fade >= 0 && c.fade <= 1) ||
        !(c.seconds >= 1 && c.seconds <= 3600)) {
        error = "--return-rate and --fade take 0 to 1, and --seconds 1 to 3600";
        return false;
    }
    // rfind with position 0 tests for a prefix. Both texts are written between quotes in the
    // settings file, hence the check; an empty caFile passes and is left out there.
    if ((c.url.rfind("http://", 0) != 0 && c.url.rfind("https://", 0) != 0) || !TomlSafe(c.url) ||
        !TomlSafe(c.caFile)) {
        error = "--url must be an http:// or https:// address (and --ca-file a plain path)";
        return false;
    }
    std::string game = c.game.empty() ? FindGame(self) : c.game;
    std::error_code ec;
    if (game.empty() || !fs::is_regular_file(game, ec)) {
        error = "no game program" + (game.empty() ? std::string() : " at " + game) +
                " (--game names it)";
        return false;
    }
    // An existing folder is no error: the call returns false for it but leaves ec clear, so ec is
    // what gets tested.
    fs::create_directories(c.folder, ec);
    if (ec) {
        error = "cannot make the folder " + c.folder + ": " + ec.message();
        return false;
    }
    std::string settings = (fs::path(c.folder) / "settings.toml").string();
    {
        // The enclosing block closes the file, and so flushes it, before any game reads it.
        std::ofstream out(settings);
        out << "# Written by tollbrook-server simulate: every device talks to one server.\n"
            << "[endpoints]\nlevels = \"" << c.url << "\"\nmetrics = \"" << c.url
            << "\"\npromo = \"" << c.url << "\"\n";
        if (!c.caFile.empty()) out << "ca_file = \"" << c.caFile << "\"\n";
        if (!out) {
            error = "cannot write " + settings;
            return false;
        }
    }

    // The whole schedule comes from the seed, so a population can be played again.
    std::mt19937_64 rng(c.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    // Never more than the days played and never less than one: 7 days give 3 install days by
    // default, and 1 day gives 1.
    const int installDays =
        c.installDays > 0 ? std::min(c.installDays, c.days) : std::max(1, c.days / 2);
    std::vector<std::vector<Run>> byDay(static_cast<std::size_t>(c.days));
    for (int d = 0; d < c.devices; ++d) {
        // Cutting off the fraction gives days 0 to installDays - 1: a draw of 0.9 over 3 days is
        // 2.7, so day 2.
        int install = static_cast<int>(unit(rng) * installDays);
        // Every fourth player races the trains and restarts often.
        const char* style = d % 4 == 3 ? "eager" : "careful";
        for (int day = install; day < c.days; ++day) {
            // With a return rate of 0.5 and a fade of 0.9, the days from the install on have
            // chances 1, 0.5, 0.45 and 0.405. The chance depends on the days since the install,
            // not on whether the device played in between.
            double chance = day == install ? 1 : c.returnRate * std::pow(c.fade, day - install - 1);
            // A draw is made on the install day as well, though it always plays. Adding or
            // removing a draw here shifts every later one and changes the population a seed gives.
            if (unit(rng) >= chance) continue;
            // The braces matter: they evaluate the two draws from left to right, which keeps a
            // seed's schedule fixed. A draw of 0.25 turns 30 seconds into 30 * 0.75 = 22.5.
            Run run{d, day, c.seconds * (0.5 + unit(rng)), rng(), style};
            byDay[static_cast<std::size_t>(day)].push_back(run);
        }
        // Made before any game starts, because Play opens the error file inside it.
        fs::create_directories(DeviceFolder(c, d), ec);
    }

    // hardware_concurrency may return 0 when the count is unknown, so at least one job is used.
    const int jobs =
        c.jobs > 0 ? c.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto start = std::chrono::steady_clock::now();
    std::mutex mutex;
    for (int day = 0; day < c.days; ++day) {
        const auto& runs = byDay[static_cast<std::size_t>(day)];
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        // No more threads than runs; a day on which nobody plays starts none.
        for (int j = 0; j < std::min<int>(jobs, static_cast<int>(runs.size())); ++j) {
            workers.emplace_back([&] {
                // The atomic increment gives each run to one worker, and a worker ends once its
                // index passes the last run.
                for (std::size_t i; (i = next++) < runs.size();) {
                    int code = Play(c, game, settings, runs[i]);
                    // Taken after the game has ended, so games still run side by side; it guards
                    // the counters and keeps error lines whole. The counters add to what the
                    // caller passed in.
                    std::lock_guard lock(mutex);
                    ++result.runs;
                    if (code == 0) continue;
                    ++result.failed;
                    std::cerr << "tollbrook-server simulate: device " << runs[i].device
                              << " on day " << day << ": the game "
                              << (code < 0 ? std::string("did not finish")
                                           : "exited with " + std::to_string(code))
                              << " (see " << DeviceFolder(c, runs[i].device) << "/last-run.*)\n";
                }
            });
        }
        // The next day must wait: it may start the same devices in the same folders, and the
        // workers refer to this day's local variables.
        for (auto& w : workers) w.join();
    }
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

}  // namespace tbserver
