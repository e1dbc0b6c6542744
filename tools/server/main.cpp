// tollbrook-server: the game's three endpoints on loopback, recording every metric into SQLite
// or ClickHouse, with a dashboard at "/" that draws what the game reported. `tollbrook-server
// query` reads it back; `tollbrook-server simulate` sends it a small player base.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/platform/Platform.h"
#include "tools/cli/ToolCli.h"
#include "tools/server/ClickHouseStore.h"
#include "tools/server/EndpointServer.h"
#include "tools/server/LoadTest.h"
#include "tools/server/PromoCatalogue.h"
#include "tools/server/ServerLog.h"
#include "tools/server/Simulation.h"
#include "tools/server/SqliteStore.h"
#include "tools/server/Summary.h"

namespace fs = std::filesystem;
using namespace tbserver;

namespace {

// Returns the exit status of `query`: 0 once the figures are printed, 1 when the store cannot be
// summed up. A command line that names no store gives 2 in main, so a script can tell the two
// failures apart.
int Query(const std::string& store, bool asJson) {
    nlohmann::json summary;
    std::string error;
    if (!SummarizeStore(store, summary, error)) {
        std::cerr << "tollbrook-server query: " << EscapeForLog(error) << "\n";
        return 1;
    }
    // The JSON text gets its line end here, while the terminal text is printed just as SummaryText
    // returns it.
    std::cout << (asJson ? SummaryJson(summary) + "\n" : SummaryText(summary));
    return 0;
}

// Gives the path of a file in the database's folder: "data/t.db" with "server.crt" becomes
// "data/server.crt". A bare "t.db" has no parent path, so the result is plain "server.crt",
// relative to the working directory.
std::string Beside(const std::string& db, const char* name) {
    fs::path dir = fs::path(db).parent_path();
    return (dir.empty() ? fs::path(name) : dir / name).string();
}

// Every connection is a descriptor: take all the system allows.
void RaiseDescriptorLimit() {
    // Raises the soft limit to the hard one, which needs no privilege: a soft limit of 1024 under
    // a hard one of 4096 becomes 4096. A failure is not reported; the process then runs on with
    // the limit it had.
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

}  // namespace

// Declares the options, parses them, then either runs one subcommand and returns or goes on to
// serve. Serving checks its settings and files first, then blocks the signals, opens the stores,
// binds and runs until stopped. Exit status 2 means the work could not start or be carried out; 1
// means a query failed, or a load or simulation finished with failures.
int main(int argc, char** argv) {
    CLI::App app{
        "tollbrook-server: the level file, the metrics and the promo catalogue on "
        "127.0.0.1, and a dashboard at / that shows what the game reported"};
    tools::SetUp(app, "tollbrook-server");
    ServerConfig config;
    std::string db = "tollbrook-server.db", clickhouse;
    // What comes with the program: the game's shipped level file and the sample catalogue.
    config.levels = engine::Platform::FindShippedDataPath() + "/levels.json";
    // An empty result means no sample folder was found. The catalogue path is then left empty too,
    // rather than becoming "/catalogue.json", so that the check after parsing can ask for --promo.
    const std::string sample = engine::Platform::FindProgramData("sample");
    std::string promo = sample.empty() ? std::string() : sample + "/catalogue.json";
    std::string logFile;
    // Fault options are collected as plain text and read after parsing, where Faults checks the
    // ROUTE=VALUE form and supplies the error message.
    std::vector<std::string> slow, fail, cut, bad;
    bool quietRequests = false;

    app.add_option("--port", config.port, "port on 127.0.0.1 (0: any free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    // The option itself is kept because db has a default: its value cannot show whether --db was
    // given, but the option's count can.
    CLI::Option* dbOption =
        app.add_option("--db", db, "the SQLite file the metrics go to")->capture_default_str();
    app.add_option("--store", clickhouse,
                   "send the metrics to ClickHouse instead: clickhouse://HOST:PORT/DB (with "
                   "--db as well, to both)");
    app.add_flag("--http", config.http, "plain HTTP instead of HTTPS");
    app.add_option("--levels", config.levels, "the level file to serve")->capture_default_str();
    app.add_option("--promo", promo, "the promo catalogue to serve")->capture_default_str();
    app.add_option("--videos", config.videos,
                   "folder of the promo videos (default: the catalogue's folder)");
    app.add_option("--cert", config.cert, "certificate (PEM; default server.crt beside the db)");
    app.add_option("--key", config.key, "its private key (PEM; default server.key beside the db)");
    app.add_option("--rate", config.rate, "requests per second per client address, 0 for no limit")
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
    app.add_option("--idle-timeout", config.idleSeconds,
                   "close a keep-alive connection after this many seconds without a request")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    app.add_option("--threads", config.threads, "threads that serve the connections")
        ->check(CLI::Range(1, 64))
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

    CLI::App* query = app.add_subcommand("query", "print what a store recorded");
    // Separate from the server's db and without a default, so that `query` reads the store it is
    // told to and an empty string means the option was not given.
    std::string queryDb, queryStore;
    bool asJson = false;
    auto* queryDbOption = query->add_option("--db", queryDb, "the SQLite file");
    query->add_option("--store", queryStore, "a ClickHouse store: clickhouse://HOST:PORT/DB")
        ->excludes(queryDbOption);
    query->add_flag("--json", asJson, "one JSON object");

    CLI::App* simulate = app.add_subcommand(
        "simulate",
        "play a small player base against a server: real headless games, one data "
        "folder per device, over days of the game's calendar");
    SimulationConfig sim;
    simulate->add_option("--devices", sim.devices, "devices (players)")->capture_default_str();
    simulate->add_option("--days", sim.days, "days of the game's calendar")->capture_default_str();
    simulate->add_option("--url", sim.url, "the server, e.g. http://127.0.0.1:8443")->required();
    simulate->add_option("--ca-file", sim.caFile, "the certificate an HTTPS server is trusted by");
    simulate->add_option("--game", sim.game, "the game program (default: beside this one)");
    simulate->add_option("--folder", sim.folder, "where the devices' data folders go")->required();
    simulate
        ->add_option("--return-rate", sim.returnRate,
                     "chance a device plays the day after installing")
        ->capture_default_str();
    simulate
        ->add_option("--fade", sim.fade, "each later day's chance is the day before's times this")
        ->capture_default_str();
    simulate->add_option("--install-days", sim.installDays,
                         "devices install on the first N days (default: half the days)");
    simulate
        ->add_option("--seconds", sim.seconds,
                     "game seconds per run, on average (each run plays half to one and a "
                     "half times this)")
        ->capture_default_str();
    simulate->add_option("--jobs", sim.jobs, "games at once (default: the machine's cores)");
    simulate->add_option("--seed", sim.seed, "seed of the schedule and the games")
        ->capture_default_str();

    CLI::App* load = app.add_subcommand(
        "load",
        "many keep-alive clients at once against a plain-HTTP server on this machine, "
        "each sending metric requests one after another; prints the rate and latencies");
    LoadConfig loadConfig;
    // A complete metric request, already encoded for a URL: %2f is a slash, %3a a colon and + a
    // space, so the install day reads 01/01/2027 and the time 06:00:00. Its device_id, load-test,
    // tells these requests from those of real devices.
    loadConfig.target =
        "/602?metric=InGameEvents&value=1&device_id=load-test&device_model=Load+Box&"
        "device_type=Desktop&time_zone=UTC&version=0.1.0&locale=English&package_name=com."
        "tollbrook.game.TEST&dayOfInstall=01%2f01%2f2027&timeOfInstall=06%3a00%3a00&ios_version=&"
        "install_time_passed=0&level=1&event=LOAD";
    load->add_option("--port", loadConfig.port, "the server's port on 127.0.0.1")->required();
    load->add_option("--clients", loadConfig.clients, "connections at once")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    load->add_option("--requests", loadConfig.requestsPerClient, "requests per connection")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    load->add_option("--threads", loadConfig.threads, "client threads")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();

    // A value here is an exit status that ends the program, as after a bad option. Defaults must
    // be set above this line, and whatever is derived from the options must come below it.
    if (auto code = tools::Parse(app, argc, argv)) return *code;
    // A subcommand tests true when it was named on the command line. The three are handled before
    // the server's own checks, so they need no level file, certificate or catalogue.
    if (*query) {
        // The parser already refuses --db together with --store, so the two are equal in emptiness
        // when neither was given.
        if (queryDb.empty() == queryStore.empty()) {
            std::cerr << "tollbrook-server query: name the store with --db FILE or --store "
                         "clickhouse://HOST:PORT/DB\n";
            return 2;
        }
        return Query(queryDb.empty() ? queryStore : queryDb, asJson);
    }
    if (*load) {
        // Up to 100000 clients may be asked for, each with its own connection, so the limit is
        // raised before the first one opens.
        RaiseDescriptorLimit();
        LoadResult result;
        std::string error;
        if (!RunLoad(loadConfig, result, error)) {
            std::cerr << "tollbrook-server load: " << error << "\n";
            return 2;
        }
        std::cout << "tollbrook-server load: " << DescribeLoad(result) << std::endl;
        return result.failed == 0 ? 0 : 1;
    }
    if (*simulate) {
        SimulationResult result;
        std::string error;
        // The program's own path goes along because the game is looked for beside it when --game
        // is not given.
        if (!Simulate(sim, argv[0], result, error)) {
            std::cerr << "tollbrook-server simulate: " << error << "\n";
            return 2;
        }
        std::cout << "tollbrook-server simulate: " << sim.devices << " devices over " << sim.days
                  << " days: " << result.runs << " games, " << result.failed << " failed, in "
                  << static_cast<long long>(result.wallSeconds) << " s" << std::endl;
        return result.failed == 0 ? 0 : 1;
    }

    Faults faults;
    std::string error;
    // The error text doubles as the stop flag: a loop ends at its first bad entry and the later
    // steps run only while the text is empty, so the first mistake is the one reported. This
    // relies on each Add function filling error when it returns false.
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
    ClickHouseUrl clickhouseUrl;
    // The return value is not needed, as the test below looks at error. Reading the address here
    // reports a mistyped one before any store is opened.
    if (error.empty() && !clickhouse.empty()) ParseClickHouseUrl(clickhouse, clickhouseUrl, error);
    if (!error.empty()) {
        std::cerr << "tollbrook-server: " << error << "\n";
        return 2;
    }
    // Set before the catalogue is read, so that warnings about missing videos reach the file as
    // well.
    if (!logFile.empty() && !ServerLog::SetFile(logFile)) {
        std::cerr << "tollbrook-server: cannot write the log file " << logFile << "\n";
        return 2;
    }
    config.quiet = quietRequests;
    // SQLite is the default store. With no store option it is used alone, with --store it is left
    // out, and with both --store and --db the metrics go to both.
    const bool useSqlite = clickhouse.empty() || dbOption->count() > 0;
    // These defaults follow from db and promo, so they wait until parsing is done. The folder of
    // db counts even when SQLite is not used: with --store alone, the certificate is looked for in
    // the working directory.
    if (config.cert.empty()) config.cert = Beside(db, "server.crt");
    if (config.key.empty()) config.key = Beside(db, "server.key");
    if (config.videos.empty()) config.videos = fs::path(promo).parent_path().string();
    std::error_code ec;
    // The overload with an error code returns false for a path that is missing or cannot be
    // examined, instead of throwing; the code itself is not read.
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
    // A missing video is worth a warning but does not stop the server from starting.
    for (const std::string& name : catalogue.VideoNames())
        if (!fs::is_regular_file(fs::path(config.videos) / name, ec))
            ServerLog::Warning("The catalogue names the video " + name + ", which is not in " +
                               config.videos);

    // Signals are taken by one thread that stops the server; every other thread blocks them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // This must come before the stores and the server are opened, because a new thread inherits
    // the mask of the one that starts it. A thread started earlier could take SIGTERM with its
    // default action and end the process before queued metrics are committed. A signal that
    // arrives during startup stays pending until the stopper waits for it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    RaiseDescriptorLimit();

    std::vector<std::unique_ptr<MetricStore>> stores;
    if (!clickhouse.empty()) {
        auto store = ClickHouseStore::Open(clickhouseUrl, error);
        if (!store) {
            std::cerr << "tollbrook-server: " << EscapeForLog(error) << "\n";
            return 2;
        }
        stores.push_back(std::move(store));
    }
    if (useSqlite) {
        auto store = SqliteStore::Open(db, error);
        if (!store) {
            std::cerr << "tollbrook-server: " << db << ": " << EscapeForLog(error) << "\n";
            return 2;
        }
        stores.push_back(std::move(store));
    }
    // The page reads the column store when there is one.
    config.summaryStore = clickhouse.empty() ? db : clickhouse;
    // The list holds one or two stores, since SQLite is used whenever no ClickHouse address is
    // given. A single store is used directly; two are put behind one StoreSet, so the server deals
    // with one store either way.
    std::unique_ptr<MetricStore> store =
        stores.size() == 1 ? std::move(stores[0]) : std::make_unique<StoreSet>(std::move(stores));
    auto server = std::make_unique<EndpointServer>(config, *store, catalogue, faults);
    // Binding comes before the address is printed, as with --port 0 the port is not known until
    // then.
    if (!server->Bind(error)) {
        std::cerr << "tollbrook-server: " << error << "\n";
        return 2;
    }
    std::thread stopper([s = server.get(), signals] {
        int sig = 0;
        // sigwait takes a blocked signal in an ordinary thread, so logging and stopping are free
        // of the limits on signal handlers. It waits once: a second Ctrl-C stays blocked while the
        // queued metrics are committed.
        sigwait(&signals, &sig);
        ServerLog::Info("Stopping");
        s->Stop();
    });
    stopper.detach();
    std::string described = faults.Describe();
    if (!described.empty()) ServerLog::Info("Faults:" + described);
    ServerLog::Info("Recording into the " + store->Describe() + "; the page is at " +
                    server->BaseUrl() + "/");
    // std::endl flushes the line before Run blocks, so a script reading it through a pipe learns
    // the address at once.
    std::cout << "tollbrook-server: listening on " << server->BaseUrl() << std::endl;
    server->Run();
    // What is queued is committed and answered into the stopped server, which is then freed.
    store.reset();
    // Freed after the store, whose last answers still go to this object; the other order would
    // send them to a destroyed server.
    server.reset();
    return 0;
}
