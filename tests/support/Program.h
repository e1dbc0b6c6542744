#pragma once
// Runs one of the project's programs as a user would: its own folder, its own environment, its
// output kept in files (so that a talkative program never blocks on a pipe), a time limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/Files.h"

extern char** environ;

namespace tbtest {

struct ProgramRun {
    int code = -1;  // the exit code; -1 when it could not start, was killed or died of a signal
    std::string out, err;
};

struct ProgramOptions {
    std::string folder;               // working folder; empty: this one
    std::vector<std::string> env;     // NAME=VALUE lines; with cleanEnv the whole environment
    bool cleanEnv = false;            // false: this process's environment, env added over it
    std::chrono::seconds limit{120};  // killed after this
};

// argv[0] is the program's path. stdout and stderr go to OUTPUT.out and OUTPUT.err.
inline ProgramRun RunProgram(std::vector<std::string> argv, const std::string& output,
                             const ProgramOptions& options = {}) {
    std::vector<std::string> env;
    if (!options.cleanEnv)
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& line : options.env) {
        const std::string name = line.substr(0, line.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(line);
    }
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> p;
        for (std::string& t : texts) p.push_back(t.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> args = pointers(argv), envp = pointers(env);
    const std::string outFile = output + ".out", errFile = output + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    if (failed != 0) {
        run.err = "cannot start " + argv[0];
        return run;
    }
    const auto end = std::chrono::steady_clock::now() + options.limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << argv[0] << " ran past " << options.limit.count()
                          << " s and was killed";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.code = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

}  // namespace tbtest
