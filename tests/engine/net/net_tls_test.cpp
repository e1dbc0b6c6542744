/*
 * Runs HttpClient against an HTTPS server on loopback to check that certificates are verified and
 * that a burst of requests shares connections. MakeCertificate writes a self-signed certificate
 * and key into the server's temporary directory, TlsServer loads them and listens on its own
 * thread, and the tests hand the same certificate to the client as its CA file. A test has to
 * check ok() before it uses a URL, because a failed setup leaves the server without a port. Route
 * handlers run on the server's threads, so what they share with the test is atomic or under a
 * mutex.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine/net/HttpClient.h"
#include "tests/engine/net/HttpTestServer.h"
#include "tests/engine/platform/platform_test_util.h"

// POSIX leaves this declaration to the program. Passing it on gives the openssl tool the
// environment of the test.
extern char** environ;

using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpResponse;
using nettest::Fetch;

namespace {

// A throwaway certificate for 127.0.0.1, made with the openssl tool (no shell involved).
bool MakeCertificate(const std::string& cert, const std::string& key) {
    std::vector<std::string> args{"openssl",  "req",
                                  "-x509",    "-newkey",
                                  "rsa:2048", "-nodes",
                                  "-keyout",  key,
                                  "-out",     cert,
                                  "-days",    "1",
                                  "-subj",    "/CN=127.0.0.1",
                                  "-addext",  "subjectAltName=IP:127.0.0.1"};
    // Holds pointers into the strings of args, so args must stay alive and unchanged until the
    // spawn; the list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is standard error: what the tool prints there stays out of the test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH for the tool and returns the error number itself instead of setting errno.
    int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool killed by a signal has no exit code, so a normal exit is checked first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A loopback HTTPS server with a throwaway certificate; its routes are set before it listens.
class TlsServer {
public:
    // A certificate that can't be made or loaded ends the setup early, with port_ still 0 and no
    // thread started; ok() and the destructor rely on that. Binding comes before the thread, so
    // the port is settled when the constructor returns.
    TlsServer(std::size_t keepAliveMax, const std::function<void(httplib::Server&)>& routes) {
        if (!MakeCertificate(cert_, key_)) return;
        server_ = std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str());
        if (!server_->is_valid()) return;
        server_->set_keep_alive_max_count(keepAliveMax);
        routes(*server_);
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TlsServer() {
        if (!thread_.joinable()) return;
        // The thread sits in listen_after_bind until the server is stopped, so joining first would
        // hang.
        server_->stop();
        thread_.join();
    }
    bool ok() const { return port_ > 0; }
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

    const std::string& cert() const { return cert_; }

private:
    // Must be declared before the two paths, whose initializers use it.
    tbtest::TempDir dir_;
    const std::string cert_ = dir_ / "cert.pem";
    const std::string key_ = dir_ / "key.pem";
    std::unique_ptr<httplib::SSLServer> server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(HttpsClient, CertificatesAreVerifiedAndTheSettingsCaFileIsTrusted) {
    TlsServer server(1, [](httplib::Server& s) {
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure", "text/plain");
        });
    });
    ASSERT_TRUE(server.ok());
    const std::string url = server.Url("/ok");

    {
        HttpClient client;  // system certificates only: ours is unknown to them
        HttpResponse got = Fetch(client, url);
        EXPECT_FALSE(got.Ok());
        // The failure has to be about the certificate; a refused connection would not pass.
        EXPECT_NE(got.error.find("certificate"), std::string::npos) << got.error;
    }
    {
        HttpOptions options;
        // Being self-signed, the certificate is its own authority, so it can serve as the CA file.
        options.caFile = server.cert();
        HttpClient client(options);
        HttpResponse got = Fetch(client, url);
        EXPECT_TRUE(got.Ok()) << got.error;
        EXPECT_EQ(got.body, "secure");
    }
}

// Each TLS connection costs the server a handshake and, while it stays open, a thread: a burst
// of requests has to share a few kept connections, whose handshakes happen once.
TEST(HttpsClient, ABurstSharesAFewKeptConnectionsPerHost) {
    std::mutex mutex;
    std::set<int> ports;  // one client port per connection
    std::atomic<int> active{0}, mostActive{0};
    // The limit is far above the 80 requests one client sends, so the server does not end a
    // connection early and force a new one.
    TlsServer server(1000, [&](httplib::Server& s) {
        s.Get("/n", [&](const httplib::Request& req, httplib::Response& res) {
            const int now = ++active;
            int seen = mostActive;
            // Raises the maximum without a lock. A failed exchange reloads seen: if this thread
            // has 3 and another has just stored 4, seen becomes 4 and the loop ends with 4 kept.
            while (now > seen && !mostActive.compare_exchange_weak(seen, now)) {
            }
            {
                std::lock_guard lock(mutex);
                ports.insert(req.remote_port);
            }
            // Keeps the request open for a moment so that parallel ones overlap and can be
            // counted.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Counted down before the answer leaves; otherwise the client's next request could
            // arrive while this one still counts, and push the maximum above the cap.
            --active;
            res.set_content("ok", "text/plain");
        });
    });
    ASSERT_TRUE(server.ok());
    const std::string url = server.Url("/n");

    for (long cap : {1L, 4L}) {
        SCOPED_TRACE(cap);
        {
            std::lock_guard lock(mutex);
            ports.clear();
        }
        mostActive = 0;
        HttpOptions options;
        options.caFile = server.cert();
        options.maxHostConnections = cap;
        HttpClient client(options);
        // Two bursts, the second after the first has landed: it finds the connections kept.
        for (int burst = 0; burst < 2; ++burst) {
            int ok = 0, done = 0;
            for (int i = 0; i < 40; ++i)
                client.GetText(url, [&](const HttpResponse& r) {
                    ++done;
                    ok += r.Ok();
                    EXPECT_TRUE(r.Ok()) << r.error;
                });
            // Gives up after 2000 rounds, at least 10 seconds of sleeping, so a lost answer fails
            // the count below instead of hanging.
            for (int i = 0; i < 2000 && done < 40; ++i) {
                client.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_EQ(ok, 40);
        }
        std::lock_guard lock(mutex);
        EXPECT_GE(ports.size(), 1u);
        // The set covers both bursts. With a cap of 1, all 80 requests must have come from a
        // single port.
        EXPECT_LE(ports.size(), static_cast<std::size_t>(cap));
        EXPECT_LE(mostActive, cap);
        if (cap > 1) {
            EXPECT_GT(mostActive, 1) << "transfers to one host still run side by side";
        }
    }
}

}  // namespace
