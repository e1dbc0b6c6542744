// tollbrook-server: the game's three endpoints on loopback, recording every metric into SQLite,
// with a page at "/" that draws what the game reported. `tollbrook-server query` reads it back.
#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/platform/Platform.h"
#include "tools/cli/ToolCli.h"
#include "tools/server/EndpointServer.h"
#include "tools/server/MetricStore.h"
#include "tools/server/PromoCatalogue.h"
#include "tools/server/ServerLog.h"
#include "tools/server/Summary.h"

namespace fs = std::filesystem;
using namespace tbserver;

namespace {

int Query(const std::string& db, bool asJson) {
    nlohmann::json summary;
    std::string error;
    if (!SummarizeFile(db, summary, error)) {
        std::cerr << "tollbrook-server query: " << EscapeForLog(error) << "\n";
        return 1;
    }
    std::cout << (asJson ? SummaryJson(summary) + "\n" : SummaryText(summary));
    return 0;
}

std::string Beside(const std::string& db, const char* name) {
    fs::path dir = fs::path(db).parent_path();
    return (dir.empty() ? fs::path(name) : dir / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "tollbrook-server: the level file, the metrics and the promo catalogue on "
        "127.0.0.1, and a page at / that shows what the game reported"};
    tools::SetUp(app, "tollbrook-server");
    ServerConfig config;
    config.db = "tollbrook-server.db";
    // What comes with the program: the game's shipped level file and the sample catalogue.
    config.levels = engine::Platform::FindShippedDataPath() + "/levels.json";
    const std::string sample = engine::Platform::FindProgramData("sample");
    std::string promo = sample.empty() ? std::string() : sample + "/catalogue.json";
    std::string logFile;
    std::vector<std::string> slow, fail, cut, bad;
    bool quietRequests = false;

    app.add_option("--port", config.port, "port on 127.0.0.1 (0: any free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--db", config.db, "the SQLite file the metrics go to")->capture_default_str();
    app.add_flag("--http", config.http, "plain HTTP instead of HTTPS");
    app.add_option("--levels", config.levels, "the level file to serve")->capture_default_str();
    app.add_option("--promo", promo, "the promo catalogue to serve")->capture_default_str();
    app.add_option("--videos", config.videos,
                   "folder of the promo videos (default: the "
                   "catalogue's folder)");
    app.add_option("--cert", config.cert, "certificate (PEM; default server.crt beside the db)");
    app.add_option("--key", config.key, "its private key (PEM; default server.key beside the db)");
    app.add_option("--rate", config.rate, "requests per second per client, 0 for no limit")
        ->check(CLI::Range(0.0, 1e9))
        ->capture_default_str();
    app.add_option("--burst", config.burst, "requests a client may send at once above the rate")
        ->check(CLI::Range(1.0, 1e9))
        ->capture_default_str();
    app.add_option("--max-url", config.maxUrl, "longest request target in bytes")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    app.add_option("--max-header-bytes", config.maxHeaderBytes, "most header bytes per request")
        ->check(CLI::Range(256, 65536))
        ->capture_default_str();
    app.add_option("--log-file", logFile, "also append the log to FILE");
    app.add_flag("--quiet", quietRequests, "no log line per request");
    app.add_option("--slow", slow, "answer ROUTE after MS milliseconds: ROUTE=MS")
        ->type_name("ROUTE=MS");
    app.add_option("--fail", fail, "answer this share of ROUTE's requests with 500: ROUTE=SHARE")
        ->type_name("ROUTE=SHARE");
    app.add_option("--cut", cut, "cut ROUTE's bodies short halfway")->type_name("ROUTE");
    app.add_option("--bad-file", bad, "serve FILE in place of ROUTE's real body: ROUTE=FILE")
        ->type_name("ROUTE=FILE");
    app.footer("ROUTE is levels, metrics, promo or video.");

    CLI::App* query = app.add_subcommand("query", "print what a database recorded");
    std::string queryDb;
    bool asJson = false;
    query->add_option("--db", queryDb, "the database file")->required();
    query->add_flag("--json", asJson, "one JSON object");

    if (auto code = tools::Parse(app, argc, argv)) return *code;
    if (*query) return Query(queryDb, asJson);

    Faults faults;
    std::string error;
    for (const auto& s : slow)
        if (!faults.AddSlow(s, error)) break;
    if (error.empty())
        for (const auto& s : fail)
            if (!faults.AddFail(s, error)) break;
    if (error.empty())
        for (const auto& s : cut)
            if (!faults.AddCut(s, error)) break;
    if (error.empty())
        for (const auto& s : bad)
            if (!faults.AddBadFile(s, error)) break;
    if (!error.empty()) {
        std::cerr << "tollbrook-server: " << error << "\n";
        return 2;
    }
    if (!logFile.empty() && !ServerLog::SetFile(logFile)) {
        std::cerr << "tollbrook-server: cannot write the log file " << logFile << "\n";
        return 2;
    }
    config.quiet = quietRequests;
    if (config.cert.empty()) config.cert = Beside(config.db, "server.crt");
    if (config.key.empty()) config.key = Beside(config.db, "server.key");
    if (config.videos.empty()) config.videos = fs::path(promo).parent_path().string();
    std::error_code ec;
    if (!fs::is_regular_file(config.levels, ec)) {
        std::cerr << "tollbrook-server: no level file at " << config.levels << "\n";
        return 2;
    }
    if (!config.http &&
        (!fs::is_regular_file(config.cert, ec) || !fs::is_regular_file(config.key, ec))) {
        std::cerr << "tollbrook-server: HTTPS needs the certificate " << config.cert
                  << " and its key " << config.key
                  << " (scripts/serve makes them; --http serves plain HTTP)\n";
        return 2;
    }
    PromoCatalogue catalogue;
    if (promo.empty()) {
        std::cerr << "tollbrook-server: no sample catalogue beside the program or installed "
                     "with it; --promo names one\n";
        return 2;
    }
    if (!catalogue.Load(promo, error)) {
        std::cerr << "tollbrook-server: " << EscapeForLog(error) << "\n";
        return 2;
    }
    for (const std::string& name : catalogue.VideoNames())
        if (!fs::is_regular_file(fs::path(config.videos) / name, ec))
            ServerLog::Warning("The catalogue names the video " + name + ", which is not in " +
                               config.videos);

    // Signals are taken by one thread that stops the server; every other thread blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<MetricStore> store = MetricStore::Open(config.db, error);
    if (!store) {
        std::cerr << "tollbrook-server: " << config.db << ": " << EscapeForLog(error) << "\n";
        return 2;
    }
    EndpointServer server(config, *store, catalogue, faults);
    if (!server.Bind(error)) {
        std::cerr << "tollbrook-server: " << error << "\n";
        return 2;
    }
    std::thread stopper([&server, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        ServerLog::Info("Stopping");
        server.Stop();
    });
    stopper.detach();
    std::string described = faults.Describe();
    if (!described.empty()) ServerLog::Info("Faults:" + described);
    ServerLog::Info("Recording into " + config.db + "; the page is at " + server.BaseUrl() + "/");
    std::cout << "tollbrook-server: listening on " << server.BaseUrl() << std::endl;
    server.Run();
    store.reset();
    return 0;
}
