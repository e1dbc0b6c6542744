#pragma once
// Runs the real tollbrook-server (and its query command) as a process on loopback for the tools
// tests: a throwaway certificate, the server's port read from its first line, a kill on demand.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "support/Files.h"
#include "support/TempDir.h"

extern char** environ;

namespace srvtest {

inline std::string ServerBinary() {
    return std::string(TB_BINARY_DIR) + "/tools/server/tollbrook-server";
}

using tbtest::ReadFile;

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Spawns argv with stdout and stderr to files (or /dev/null when empty); no shell involved.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& out,
                   const std::string& err, int stdoutFd = -1) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&fa, stdoutFd, 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, out.empty() ? "/dev/null" : out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.empty() ? "/dev/null" : err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Waits for pid; kills it when it runs longer than the limit. The exit code, or -1.
inline int WaitFor(pid_t pid, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "a process ran past its time limit and was killed";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

struct ToolRun {
    int code = -1;
    std::string out, err;
};

// Runs a command to its end and returns its exit code and output.
inline ToolRun Run(const std::vector<std::string>& args, const tbtest::TempDir& dir,
                   std::chrono::seconds limit = std::chrono::seconds(120)) {
    ToolRun r;
    std::string out = dir / "run.out", err = dir / "run.err";
    pid_t pid = Spawn(args, out, err);
    if (pid < 0) return r;
    r.code = WaitFor(pid, limit);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

// A self-signed certificate for 127.0.0.1 and localhost, as scripts/serve makes it.
inline bool MakeCertificate(const tbtest::TempDir& dir, const std::string& cert,
                            const std::string& key) {
    ToolRun r = Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                     "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                     "subjectAltName=IP:127.0.0.1,DNS:localhost"},
                    dir);
    return r.code == 0;
}

inline nlohmann::json Query(const std::string& db, const tbtest::TempDir& dir) {
    ToolRun r = Run({ServerBinary(), "query", "--db", db, "--json"}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}

// The server as a process: --port 0, its database and log in the test's folder.
class ServerProcess {
public:
    ServerProcess(const tbtest::TempDir& dir, std::vector<std::string> args)
        : db(dir / "metrics.db"), log(dir / "server.log") {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        std::vector<std::string> argv{ServerBinary(), "--port", "0", "--log-file", log};
        // A server given a ClickHouse store alone writes no SQLite file.
        bool hasStore = false;
        for (const auto& a : args) hasStore = hasStore || a == "--db" || a == "--store";
        if (!hasStore) args.insert(args.end(), {"--db", db});
        argv.insert(argv.end(), args.begin(), args.end());
        _pid = Spawn(argv, "", dir / "server.err", fds[1]);
        close(fds[1]);
        _out = fds[0];
        if (_pid < 0) return;
        // The first line names the address: "tollbrook-server: listening on http://127.0.0.1:N".
        std::string line;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(_out, buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t at = line.find("listening on ");
        if (at == std::string::npos) return;
        base = line.substr(at + 13, line.find('\n') - at - 13);
        port = std::stoi(base.substr(base.rfind(':') + 1));
    }
    ~ServerProcess() {
        if (_pid > 0 && !_exited) {
            kill(_pid, SIGTERM);
            WaitFor(_pid, std::chrono::seconds(30));
        }
        if (_out >= 0) close(_out);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool ok() const { return port > 0; }
    // Sends a signal and waits for the process to end; the exit code, or -1 when killed.
    int Stop(int sig) {
        if (_pid <= 0 || _exited) return -1;
        kill(_pid, sig);
        _exited = true;
        return WaitFor(_pid, std::chrono::seconds(30));
    }
    std::string Log() const { return ReadFile(log); }

    std::string db, log, base;
    int port = 0;

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _exited = false;
};

// A connection to the server on loopback, reads timing out after 10 s; -1 when refused.
inline int ConnectLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// A GET through the game's own HTTP client, waited for here.
inline engine::HttpResponse Fetch(engine::HttpClient& client, const std::string& url) {
    engine::HttpResponse got;
    bool done = false;
    client.GetText(url, [&](const engine::HttpResponse& r) {
        got = r;
        done = true;
    });
    for (int i = 0; i < 3000 && !done; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(done) << url;
    return got;
}

inline engine::HttpBytesResponse FetchBytes(engine::HttpClient& client, const std::string& url) {
    engine::HttpBytesResponse got;
    bool done = false;
    client.GetBytes(url, [&](const engine::HttpBytesResponse& r) {
        got = r;
        done = true;
    });
    for (int i = 0; i < 3000 && !done; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(done) << url;
    return got;
}

// Rows of one table query on the database, each row its columns as text.
inline std::vector<std::vector<std::string>> Rows(const std::string& db, const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << db;
        sqlite3_close(h);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(h);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                row.emplace_back(
                    t ? std::string(reinterpret_cast<const char*>(t),
                                    static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
                      : std::string());
            }
            out.push_back(std::move(row));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// A stored query's parameters in order, decoded ("+" a space, "%XX" a byte).
inline std::vector<std::pair<std::string, std::string>> Params(const std::string& query) {
    auto decode = [](const std::string& in) {
        std::string out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] == '+') {
                out += ' ';
            } else if (in[i] == '%' && i + 2 < in.size()) {
                out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += in[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream parts(query);
    for (std::string part; std::getline(parts, part, '&');) {
        std::size_t eq = part.find('=');
        out.emplace_back(decode(part.substr(0, eq)),
                         eq == std::string::npos ? "" : decode(part.substr(eq + 1)));
    }
    return out;
}

// The first value of a parameter in each stored request that has it, in the order stored.
inline std::vector<std::string> StoredValues(const std::string& db, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& row : Rows(db, "SELECT query FROM requests ORDER BY id"))
        for (const auto& [n, v] : Params(row[0]))
            if (n == name) {
                out.push_back(v);
                break;
            }
    return out;
}

}  // namespace srvtest
