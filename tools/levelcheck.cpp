// levelcheck: checks level files as the game would apply them, and reviews their stage design.
//   levelcheck [--strict] [--car-budget N] FILE...
//   levelcheck --play FILE [--styles careful,eager] [--runs N] [--json] [--chart OUT.svg]
// Exit 0 when every file applies (design notes are printed), 1 when one does not (or, with
// --strict, when there is a design note), 2 on a usage error. With --play it plays every stage
// headless with the bot styles and prints what each style came to, stage by stage.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/log/Log.h"
#include "gameplay/LevelFile.h"
#include "gameplay/LevelReview.h"
#include "tools/cli/ToolCli.h"
#include "tools/levelplay/LevelPlay.h"

namespace {

// Asking for more bytes than the file has sets the stream's fail state, which is expected here;
// gcount gives the true length, and the resize drops the zero padding. A file past the limit comes
// out exactly one byte too long for it.
bool ReadAll(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    // Read one byte past the limit, so an oversized file is refused without reading it all.
    out.assign(LevelFile::kMaxBytes + 1, '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<size_t>(in.gcount()));
    return true;
}

// What --play was asked to do. Stages count from 0 and both ends are included; runs is the number
// of attempts for each pair of stage and style; jobs is the number of worker processes, which Play
// cuts to the number of attempts; limit is in game seconds.
struct PlayOptions {
    std::vector<AutoStyle> styles;
    int runs = 5;
    int jobs = 1;
    int firstStage = 0, lastStage = -1;  // -1: the file's last
    double limit = 300;
    uint64_t seed = 1;
    bool json = false;
    std::string chart;
};

// One attempt to play. Play lists the jobs before the fork, so each worker has its own copy of the
// list and needs only its index to find its share.
struct Job {
    int stage;
    AutoStyle style;
    uint64_t seed;
};

// Each worker is a process of its own: the engine and the store are per process. Workers are
// forked before this process starts any thread, and each sends its attempts back a line each.
std::vector<levelplay::Attempt> PlayAll(const std::string& text, const std::vector<Job>& jobs,
                                        int workers, const PlayOptions& opt, std::string& error) {
    std::error_code ec;
    // Named after the parent's process id, taken before any fork: the workers share this one path,
    // two runs at the same time get different ones, and the parent can remove it at the end.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path(ec) /
        ("tollbrook-levelplay-" + std::to_string(static_cast<long>(getpid())));
    std::vector<int> fds;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        int pipeFds[2];
        // When a pipe or fork fails, the workers already started keep going. The shares of the
        // missing ones stay unplayed, and the count at the end turns that into an error.
        if (pipe(pipeFds) != 0) break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(pipeFds[0]);
            close(pipeFds[1]);
            break;
        }
        if (pid == 0) {
            close(pipeFds[0]);
            // The child inherits the read ends of the earlier workers' pipes. If it kept them, a
            // worker writing after the parent had gone could block on a full pipe instead of
            // failing.
            for (int fd : fds) close(fd);
            engine::Log::SetConsole(false);
            levelplay::Limits limits;
            limits.seconds = opt.limit;
            // Worker w takes every workers-th job from w on: with 10 jobs and 4 workers, worker 1
            // plays 1, 5 and 9. No coordination is needed, and neighbouring stages are spread over
            // the workers.
            for (size_t i = static_cast<size_t>(w); i < jobs.size();
                 i += static_cast<size_t>(workers)) {
                const Job& j = jobs[i];
                const std::string line =
                    levelplay::Encode(levelplay::PlayStage(text, j.stage, j.style, j.seed,
                                                           scratch.string(), limits)) +
                    "\n";
                // Each pipe has a single writer, so lines cannot mix. A failed or short write ends
                // the worker with status 1, which the parent counts as a failure of the whole run.
                if (write(pipeFds[1], line.data(), line.size()) !=
                    static_cast<ssize_t>(line.size()))
                    _exit(1);
            }
            close(pipeFds[1]);
            // _exit skips the exit handlers and the stdio buffers copied from the parent, which
            // would otherwise be flushed a second time.
            _exit(0);
        }
        // The parent must drop its write end, or read would never report the end of the pipe.
        // Doing so before the next fork also keeps later workers from inheriting it.
        close(pipeFds[1]);
        fds.push_back(pipeFds[0]);
        pids.push_back(pid);
    }
    if (fds.empty()) {
        error = "cannot start a worker process";
        return {};
    }
    std::vector<std::string> pending(fds.size());
    std::vector<levelplay::Attempt> attempts;
    size_t open = fds.size();
    std::vector<pollfd> polls(fds.size());
    while (open > 0) {
        // A finished pipe has its descriptor set to -1, which poll ignores, so the indexes of fds,
        // polls and pending stay in step.
        for (size_t i = 0; i < fds.size(); ++i) polls[i] = {fds[i], POLLIN, 0};
        if (poll(polls.data(), polls.size(), -1) < 0) break;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0 || !(polls[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i], buffer, sizeof buffer);
            // Zero is the end of the pipe: the worker has closed its end or died. An error closes
            // the pipe in the same way, and the exit statuses and the count below tell whether
            // attempts are missing.
            if (n <= 0) {
                close(fds[i]);
                fds[i] = -1;
                --open;
                continue;
            }
            pending[i].append(buffer, static_cast<size_t>(n));
            size_t end;
            // One read may hold several lines or only part of one. Complete lines are decoded and
            // removed, and the rest waits for the next read. A line that cannot be decoded is
            // dropped and so counts as unfinished. Attempts are stored as they arrive, not in job
            // order.
            while ((end = pending[i].find('\n')) != std::string::npos) {
                levelplay::Attempt a;
                if (levelplay::Decode(pending[i].substr(0, end), a)) attempts.push_back(a);
                pending[i].erase(0, end + 1);
            }
        }
    }
    bool failed = false;
    // Reaping follows the reading: a worker blocked on a full pipe would not exit, and waiting for
    // it first would hang both sides.
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    std::filesystem::remove_all(scratch, ec);
    // Results are all or nothing: partial figures would skew the averages. With 7 of 10 attempts
    // back the message says 3 of 10, and min keeps the unsigned subtraction from wrapping.
    if (failed || attempts.size() != jobs.size()) {
        error = std::to_string(jobs.size() - std::min(jobs.size(), attempts.size())) + " of " +
                std::to_string(jobs.size()) + " attempts did not finish";
        return {};
    }
    return attempts;
}

// Fixed notation keeps large values readable: 1234567 with 0 digits prints as "1234567", where the
// stream's default would give "1.23457e+06".
std::string Fixed(double v, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

// Used for a style's figures on one stage and for its totals over the file, so a key changed here
// changes in both places of the JSON.
nlohmann::json Figures(const levelplay::Summary& s) {
    return {{"runs", s.runs},
            {"won", s.won},
            {"lost", s.lost},
            {"winRate", s.WinRate()},
            {"carsLost", s.carsLost},
            {"secondsToWin", s.secondsToWin},
            {"coinsEarned", s.coinsEarned},
            {"trainCoins", s.trainCoins},
            {"coinsPerMinuteWon", s.coinsPerMinuteWon},
            {"coinsPerMinuteLost", s.coinsPerMinuteLost}};
}

// Coins a minute won, and lost with the replay back to the stage, where there were such.
std::string Pay(const levelplay::Summary& s) {
    // Each part brings its own leading comma, so callers append the result directly after their
    // last figure; it is empty when there is nothing to tell.
    std::string out;
    if (s.trainCoins > 0) out += ", " + Fixed(s.trainCoins, 0) + " train coins";
    if (s.won) out += ", " + Fixed(s.coinsPerMinuteWon, 0) + " coins/min won";
    if (s.lost) out += ", " + Fixed(s.coinsPerMinuteLost, 0) + " coins/min lost and replayed";
    return out;
}

int Play(const std::string& path, const PlayOptions& opt) {
    std::string text, error;
    LevelFileData data;
    // The parsed data serves only to count the stages here; the workers are handed the raw text.
    if (!ReadAll(path, text, error) || !LevelFile::Apply(data, text, error)) {
        std::cout << path << ": Error load levels: " << error << "\n";
        return 1;
    }
    const int stages = static_cast<int>(data.levels.size());
    const int last = opt.lastStage < 0 ? stages - 1 : std::min(opt.lastStage, stages - 1);
    std::vector<Job> jobs;
    // The same seeds are used for each stage and style: seed 1 with 5 runs gives 1 to 5
    // everywhere. Two styles over 30 stages then make 2 * 30 * 5 = 300 jobs.
    for (int stage = opt.firstStage; stage <= last; ++stage)
        for (AutoStyle style : opt.styles)
            for (int run = 0; run < opt.runs; ++run)
                jobs.push_back({stage, style, opt.seed + static_cast<uint64_t>(run)});
    // Reached, for example, when the first stage lies past the file's end: 40 in a file of 30
    // stages leaves 40 to 29. It must come before the clamp below, whose upper bound may not be
    // under 1.
    if (jobs.empty()) {
        std::cout << path << ": no stage in " << opt.firstStage << " to " << last << "\n";
        return 2;
    }
    const int workers = std::clamp(opt.jobs, 1, static_cast<int>(jobs.size()));
    const std::vector<levelplay::Attempt> attempts = PlayAll(text, jobs, workers, opt, error);
    if (attempts.empty()) {
        std::cout << path << ": " << error << "\n";
        return 1;
    }
    const std::vector<levelplay::Summary> summaries = levelplay::Summarise(attempts);

    if (opt.json) {
        nlohmann::json out = {{"file", path},
                              {"runs", opt.runs},
                              {"seed", opt.seed},
                              {"limitSeconds", opt.limit},
                              {"stages", nlohmann::json::array()}};
        // Keyed by stage, so the styles of a stage merge into one object and the array comes out
        // in stage order, whatever order the summaries have.
        std::map<int, nlohmann::json> byStage;
        for (const levelplay::Summary& s : summaries) {
            nlohmann::json& st = byStage[s.stage];
            st["stage"] = s.stage;
            // Three stages make a level: stage 7 is in level 7 / 3 + 1 = 3, and the text output
            // shows it as 7 % 3 + 1 = 2, so "2/3".
            st["level"] = s.stage / 3 + 1;
            st["styles"][AutoStyleName(s.style)] = Figures(s);
        }
        for (auto& [stage, st] : byStage) out["stages"].push_back(st);
        for (const levelplay::Summary& s : levelplay::SummariseStyles(attempts))
            out["styles"][AutoStyleName(s.style)] = Figures(s);
        std::cout << out.dump(2) << "\n";
    } else {
        // A new line starts whenever the stage changes, so this output needs the summaries of one
        // stage to follow each other.
        int current = -1;
        for (const levelplay::Summary& s : summaries) {
            if (s.stage != current) {
                if (current >= 0) std::cout << "\n";
                current = s.stage;
                std::cout << "stage " << s.stage << " (Level " << s.stage / 3 + 1 << ", "
                          << s.stage % 3 + 1 << "/3):";
            } else {
                std::cout << ";";
            }
            std::cout << " " << AutoStyleName(s.style) << " " << s.won << "/" << s.runs << " won, "
                      << Fixed(s.carsLost, 1) << " cars lost";
            if (s.won)
                std::cout << ", " << Fixed(s.secondsToWin, 0) << " s to win, "
                          << Fixed(s.coinsEarned, 0) << " coins";
            std::cout << Pay(s);
        }
        std::cout << "\n";
        // What each style's play comes to over the file: a designer's economy at a glance.
        for (const levelplay::Summary& s : levelplay::SummariseStyles(attempts))
            std::cout << "all stages: " << AutoStyleName(s.style) << " " << s.won << "/" << s.runs
                      << " won, " << Fixed(s.carsLost, 1) << " cars lost" << Pay(s) << "\n";
    }
    // Written after the figures are printed, so a chart that fails costs only the chart and the
    // exit status. The message goes to stderr and leaves JSON on stdout intact.
    if (!opt.chart.empty()) {
        std::ofstream svg(opt.chart, std::ios::binary);
        svg << levelplay::ChartSvg(summaries, stages,
                                   std::filesystem::path(path).filename().string() + ": " +
                                       std::to_string(opt.runs) + " runs a style and stage");
        if (!svg) {
            std::cerr << "levelcheck: cannot write the chart " << opt.chart << "\n";
            return 1;
        }
    }
    // Lost attempts are results, not failures, so they do not change the status.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks Tollbrook level files as the game applies them."};
    tools::SetUp(app, "levelcheck");
    std::vector<std::string> files;
    bool strict = false;
    app.add_option("files", files, "level files (JSON)")->required()->check(CLI::ExistingFile);
    app.add_flag("--strict", strict, "treat design notes as failures");
    int carBudget = LevelReview::kCarBudget;
    app.add_option("--car-budget", carBudget, "cars of one attempt, as the scene sets it")
        ->check(CLI::Range(1, 1000000));
    bool play = false;
    PlayOptions popt;
    std::vector<std::string> styleNames{"careful", "eager"};
    // hardware_concurrency may return 0 when the count is unknown; max turns that into one worker.
    popt.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    app.add_flag("--play", play, "play every stage headless with the bot styles");
    app.add_option("--styles", styleNames, "bot styles, comma separated")
        ->delimiter(',')
        ->check(CLI::IsMember({"careful", "eager", "first-time", "impatient"}));
    app.add_option("--runs", popt.runs, "attempts a stage and style (seeds from --seed on)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--seed", popt.seed, "seed of the first attempt");
    app.add_option("--jobs", popt.jobs, "attempts played at once")->check(CLI::Range(1, 256));
    app.add_option("--first", popt.firstStage, "first stage played (from 0)")
        ->check(CLI::Range(0, 1000000));
    // The range starts at 0, so the -1 that stands for the last stage comes only from the default.
    app.add_option("--last", popt.lastStage, "last stage played")->check(CLI::Range(0, 1000000));
    app.add_option("--limit", popt.limit, "game seconds an attempt may take")
        ->check(CLI::Range(10.0, 3600.0));
    app.add_flag("--json", popt.json, "with --play: the figures as JSON");
    app.add_option("--chart", popt.chart, "with --play: write the difficulty chart (SVG)");
    app.footer(
        "Exit status: 0 when every file applies, 1 when one does not (or, with --strict, has a "
        "design note), 2 for a refused argument.");
    if (auto code = tools::Parse(app, argc, argv)) return *code;
    if (play) {
        if (files.size() != 1) {
            std::cerr << "levelcheck: --play takes one level file\n";
            return 2;
        }
        // The dereference relies on the IsMember check above having turned away other names. A
        // name added to that list must be one ParseAutoStyle knows.
        for (const std::string& name : styleNames) popt.styles.push_back(*ParseAutoStyle(name));
        return Play(files.front(), popt);
    }

    // Once set to 1 it stays so: a bad file does not stop the others from being checked, and a
    // later good one does not hide it.
    int code = 0;
    for (const std::string& path : files) {
        std::string text, error;
        if (!ReadAll(path, text, error)) {
            std::cout << path << ": " << error << "\n";
            code = 1;
            continue;
        }
        LevelFileData data;
        if (!LevelFile::Apply(data, text, error)) {
            std::cout << path << ": Error load levels: " << error << "\n";
            code = 1;
            continue;
        }
        size_t trains = 0;
        for (const LevelEntry& l : data.levels) trains += l.trains.size();
        std::cout << path << ": " << data.levels.size() << " stages, " << trains
                  << " trains; coins on spaces [" << data.Leve_1_10_Coin_Park_Count[0] << ", "
                  << data.Leve_1_10_Coin_Park_Count[1] << "] ["
                  << data.Leve_11_20_Coin_Park_Count[0] << ", "
                  << data.Leve_11_20_Coin_Park_Count[1] << "] ["
                  << data.Leve_21_30_Coin_Park_Count[0] << ", "
                  << data.Leve_21_30_Coin_Park_Count[1] << "], " << data.Parking_Coin_Value
                  << " per space coin, " << data.Train_Coin_Value << " per train coin\n";
        // Notes are printed with or without --strict; the flag changes only the exit status.
        for (const std::string& note : LevelReview::Check(data, carBudget)) {
            std::cout << path << ": note: " << note << "\n";
            if (strict) code = 1;
        }
    }
    return code;
}
