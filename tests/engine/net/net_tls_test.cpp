/*
 * Checks that HttpClient refuses an HTTPS server whose certificate it cannot verify, and accepts
 * the same server once the certificate is named as the CA file. The test makes a self-signed
 * certificate with the openssl tool, serves one page with it from a second thread, and fetches
 * that page with two clients that differ only in caFile. The server must be running before the
 * first fetch, and it is stopped and joined after both clients are gone.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "engine/net/HttpClient.h"
#include "tests/engine/platform/platform_test_util.h"

extern char** environ;

using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpResponse;

namespace {

// A throwaway certificate for 127.0.0.1, made with the openssl tool (no shell involved).
bool MakeCertificate(const std::string& cert, const std::string& key) {
    // The address is given as a subject alternative name because the client connects to an IP
    // address and checks the certificate against it. The -nodes option leaves the key without a
    // passphrase, so nothing prompts for one.
    std::vector<std::string> args{"openssl",  "req",
                                  "-x509",    "-newkey",
                                  "rsa:2048", "-nodes",
                                  "-keyout",  key,
                                  "-out",     cert,
                                  "-days",    "1",
                                  "-subj",    "/CN=127.0.0.1",
                                  "-addext",  "subjectAltName=IP:127.0.0.1"};
    std::vector<char*> argv;
    // The pointers refer into args, which must stay unchanged until the spawn. The list has to end
    // with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the tool's error output, including its key generation progress, to /dev/null in the
    // child only.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // Success needs a normal exit with code 0; death by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

HttpResponse Fetch(HttpClient& client, const std::string& url) {
    HttpResponse got;
    bool done = false;
    client.GetText(url, [&](const HttpResponse& r) {
        got = r;
        done = true;
    });
    // Gives up after 500 rounds of 10 ms, about five seconds.
    for (int i = 0; i < 500 && !done; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(done);
    return got;
}

TEST(HttpsClient, CertificatesAreVerifiedAndTheSettingsCaFileIsTrusted) {
    tbtest::TempDir dir;
    std::string cert = dir / "cert.pem", key = dir / "key.pem";
    ASSERT_TRUE(MakeCertificate(cert, key));
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.set_keep_alive_max_count(1);
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secure", "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    // The port is bound before the thread starts, so it is known here. From this point on only
    // EXPECT checks are used: an ASSERT would return early and destroy a thread that was not
    // joined.
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/ok";

    {
        HttpClient client;  // system certificates only: ours is unknown to them
        HttpResponse got = Fetch(client, url);
        EXPECT_FALSE(got.Ok());
        EXPECT_NE(got.error.find("certificate"), std::string::npos) << got.error;
    }
    {
        HttpOptions options;
        options.caFile = cert;
        HttpClient client(options);
        HttpResponse got = Fetch(client, url);
        EXPECT_TRUE(got.Ok()) << got.error;
        EXPECT_EQ(got.body, "secure");
    }
    server.stop();
    thread.join();
}

}  // namespace
