#pragma once
// A ClickHouse server of the test's own: Debian's clickhouse-server with a config in the test's
// temporary folder, HTTP only, on a free loopback port; stopped when the test ends.
#include <httplib.h>

#include <filesystem>

#include "server_test_util.h"

namespace srvtest {

inline std::string ClickHouseBinary() {
    for (const char* p : {"/usr/sbin/clickhouse-server", "/usr/bin/clickhouse-server"})
        if (std::filesystem::exists(p)) return p;
    return {};
}

// A port nothing listens on now.
inline int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

class LocalClickHouse {
public:
    explicit LocalClickHouse(const tbtest::TempDir& dir) : _dir(dir / "clickhouse") {
        std::string binary = ClickHouseBinary();
        if (binary.empty()) return;
        std::filesystem::create_directories(_dir);
        port = FreePort();
        const std::string d = _dir;
        WriteFile(
            d + "/config.xml",
            "<?xml version=\"1.0\"?>\n<yandex>\n"
            "  <logger><level>warning</level><log>" +
                d + "/server.log</log><errorlog>" + d +
                "/error.log</errorlog><console>0</console></logger>\n"
                "  <http_port>" +
                std::to_string(port) +
                "</http_port>\n"
                "  <listen_host>127.0.0.1</listen_host>\n"
                "  <path>" +
                d + "/data/</path>\n  <tmp_path>" + d +
                "/tmp/</tmp_path>\n"
                "  <user_files_path>" +
                d +
                "/user_files/</user_files_path>\n"
                "  <format_schema_path>" +
                d +
                "/format_schemas/</format_schema_path>\n"
                "  <mark_cache_size>5368709</mark_cache_size>\n"
                "  <users><default><password></password><networks><ip>127.0.0.1</ip>"
                "</networks><profile>default</profile><quota>default</quota></default></users>\n"
                "  <profiles><default></default></profiles>\n"
                "  <quotas><default></default></quotas>\n</yandex>\n");
        _pid = Spawn({binary, "--config-file=" + d + "/config.xml"}, d + "/stdout", d + "/stderr");
        if (_pid < 0) return;
        for (int i = 0; i < 300 && !_ready; ++i) {
            _ready = Ask("SELECT 1") == "1\n";
            if (!_ready) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~LocalClickHouse() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            WaitFor(_pid, std::chrono::seconds(60));
        }
    }
    LocalClickHouse(const LocalClickHouse&) = delete;
    LocalClickHouse& operator=(const LocalClickHouse&) = delete;

    bool ok() const { return _ready; }
    std::string Why() const {
        return ClickHouseBinary().empty()
                   ? "clickhouse-server is not installed; scripts/setup installs it"
                   : "clickhouse-server did not start: " + ReadFile(_dir + "/error.log");
    }
    std::string Url(const std::string& db) const {
        return "clickhouse://127.0.0.1:" + std::to_string(port) + "/" + db;
    }
    // Runs a statement; its answer, or "" when it failed.
    std::string Ask(const std::string& sql) const {
        httplib::Client c("127.0.0.1", port);
        c.set_connection_timeout(1, 0);
        auto r = c.Post("/", sql, "text/plain");
        return r && r->status == 200 ? r->body : std::string();
    }

    int port = 0;

private:
    std::string _dir;
    pid_t _pid = -1;
    bool _ready = false;
};

}  // namespace srvtest
