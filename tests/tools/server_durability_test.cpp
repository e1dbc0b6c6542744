// A metric the server acknowledged is on disk: a kill in the middle of a stream of requests
// loses none of them, and what was stored before stays when the server comes back. A file that
// is not the server's database is refused and left as it was.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>

#include "server_test_util.h"

namespace {

using srvtest::ServerProcess;

// Starts the server on a database in a temporary directory, ends or restarts it, and then reads
// the file itself, so what counts is what reached the disk and not what a live server would
// answer. StoredActions turns the stored game_action values into a set, which makes lookups by
// action cheap but folds duplicates into one. The first test kills a busy server and starts a
// second one on the same directory. The other two prepare files by hand, one in an older layout
// and two that are foreign, and check what the server does to them.
std::set<std::string> StoredActions(const std::string& db) {
    std::set<std::string> out;
    for (auto& value : srvtest::StoredValues(db, "game_action")) out.insert(value);
    return out;
}

// The check runs one way only. A request may be stored although the kill swallowed its answer, so
// extra rows are fine, while an acknowledged action that is not stored is a failure.
TEST(ServerDurability, AKilledServerLosesNoAcknowledgedMetric) {
    tbtest::TempDir dir;
    auto server = std::make_unique<ServerProcess>(
        dir, std::vector<std::string>{"--http", "--rate", "0", "--quiet"});
    ASSERT_TRUE(server->ok());
    // The clients get a copy of the port, so they never touch the server pointer while the main
    // thread uses it.
    const int port = server->port;

    // Four clients send until the server dies or each has sent 2000 (whichever comes first).
    std::mutex mutex;
    // Guarded by the mutex while the clients run; read without it only after they are joined.
    std::vector<std::string> acknowledged;
    // Atomic so that the main thread can poll it without the lock. It goes up after the push, so a
    // count of 400 means at least 400 entries are in the list.
    std::atomic<int> count{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it; the rest is captured
        // by reference and outlives the threads, which are joined below.
        clients.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", port);
            c.set_connection_timeout(2, 0);
            c.set_read_timeout(5, 0);
            for (int i = 0; i < 2000; ++i) {
                // Thread 2 at step 17 sends "2-17". No two requests share an action, so the set of
                // stored actions merges nothing.
                std::string action = std::to_string(t) + "-" + std::to_string(i);
                auto r = c.Get("/602?metric=InGameEvents&value=1&device_id=d" + std::to_string(t) +
                               "&game_action=" + action);
                // No answer at all means the server is gone or timed out, and this client ends. An
                // answer other than 200 is no acknowledgement: it is left out and the next action
                // follows.
                if (!r) return;
                if (r->status != 200) continue;
                std::lock_guard lock(mutex);
                acknowledged.push_back(action);
                ++count;
            }
        });
    }
    // The deadline keeps a server that acknowledges too little from hanging the test; the size
    // check after the join then fails.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count < 400 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The clients could send 8000 requests in all, so a kill soon after the 400th acknowledgement
    // lands in the middle of the stream.
    server->Stop(SIGKILL);
    // Join before the next assertion: a failed one returns at once, and destroying a joinable
    // thread ends the whole test program.
    for (auto& c : clients) c.join();
    ASSERT_GE(acknowledged.size(), 400u);

    std::set<std::string> stored = StoredActions(server->db);
    std::size_t missing = 0;
    for (const auto& a : acknowledged) missing += stored.count(a) == 0;
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged";
    // Each stored request is whole: no half-written query.
    for (auto& row : srvtest::Rows(server->db, "SELECT query FROM requests"))
        EXPECT_EQ(srvtest::Params(row[0]).size(), 4u) << row[0];

    // Back up on the same file: the old rows stay, new ones join them.
    std::size_t before = stored.size();
    // The new server starts before the old object is destroyed by the assignment, which works
    // because the old process has already been killed.
    server = std::make_unique<ServerProcess>(dir, std::vector<std::string>{"--http"});
    ASSERT_TRUE(server->ok());
    httplib::Client c("127.0.0.1", server->port);
    auto r = c.Get("/602?metric=InGameEvents&value=1&device_id=d9&game_action=after");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    std::set<std::string> after = StoredActions(server->db);
    // Exactly one more distinct action: nothing from before the kill went away on restart.
    EXPECT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.count("after"), 1u);
}

TEST(ServerDurability, AFileOfTheEarlierLayoutIsStillReadAndWrittenAsItWas) {
    tbtest::TempDir dir;
    std::string db = dir / "old.db";
    srvtest::ToolRun made = srvtest::Run(
        {"sqlite3", db,
         "CREATE TABLE requests(id INTEGER PRIMARY KEY, received_ms INTEGER NOT NULL, path TEXT "
         "NOT NULL, metric TEXT NOT NULL, device_id TEXT NOT NULL, query TEXT NOT NULL);"
         "CREATE TABLE params(request_id INTEGER NOT NULL REFERENCES requests(id), pos INTEGER "
         "NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(request_id, pos)) "
         "WITHOUT ROWID;"
         "CREATE INDEX requests_by_metric ON requests(metric);"
         "CREATE TABLE served(id INTEGER PRIMARY KEY, received_ms INTEGER NOT NULL, route TEXT "
         "NOT NULL, device_id TEXT NOT NULL, status INTEGER NOT NULL);"
         "INSERT INTO requests VALUES(1, 1700000000000, '/602', 'InGameEvents', 'old', "
         "'metric=InGameEvents&value=1&device_id=old&level=2&event=PASSLEVEL');"
         "INSERT INTO params VALUES(1, 0, 'metric', 'InGameEvents'), (1, 1, 'value', '1'), "
         "(1, 2, 'device_id', 'old'), (1, 3, 'level', '2'), (1, 4, 'event', 'PASSLEVEL');"
         "PRAGMA user_version = 1;"},
        dir);
    ASSERT_EQ(made.code, 0) << made.err;
    {
        // The inner block ends the server object's life before the file is read below.
        ServerProcess server(dir, {"--http", "--db", db});
        ASSERT_TRUE(server.ok()) << srvtest::ReadFile(dir / "server.err");
        httplib::Client c("127.0.0.1", server.port);
        auto r = c.Get("/602?metric=InGameEvents&value=1&device_id=new&level=3&event=PASSLEVEL");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    // The new request has its parameter rows like the old one, and both are summed up.
    EXPECT_EQ(srvtest::Rows(db, "SELECT name, value FROM params WHERE request_id = 2 ORDER BY pos"),
              (std::vector<std::vector<std::string>>{{"metric", "InGameEvents"},
                                                     {"value", "1"},
                                                     {"device_id", "new"},
                                                     {"level", "3"},
                                                     {"event", "PASSLEVEL"}}));
    // Still 1: the file was used in its own layout, not converted.
    EXPECT_EQ(srvtest::Rows(db, "PRAGMA user_version")[0][0], "1");
    nlohmann::json s = srvtest::Query(db, dir);
    // Devices "old" and "new", with one pass of level 2 from the first and one of level 3 from the
    // second.
    EXPECT_EQ(s["devices"], 2);
    EXPECT_EQ(s["levels_passed"], nlohmann::json::parse(R"({"2": 1, "3": 1})"));
}

TEST(ServerDurability, AFileThatIsNotItsDatabaseIsRefusedAndLeftAlone) {
    tbtest::TempDir dir;
    std::string other = dir / "other.db";
    srvtest::Run(
        {"sqlite3", other, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');"}, dir);
    std::string text = dir / "notes.txt";
    srvtest::WriteFile(text, "these are notes, not a database\n");
    for (const std::string& file : {other, text}) {
        std::string bytes = srvtest::ReadFile(file);
        // Without this, a setup step that failed would compare empty with empty and pass.
        ASSERT_FALSE(bytes.empty());
        srvtest::ToolRun r =
            srvtest::Run({srvtest::ServerBinary(), "--http", "--port", "0", "--db", file}, dir);
        EXPECT_EQ(r.code, 2) << file;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        EXPECT_EQ(srvtest::ReadFile(file), bytes) << file;
        // SQLite keeps its write-ahead log in a file of this name, so its absence shows that the
        // refusal left none beside the file.
        EXPECT_FALSE(std::filesystem::exists(file + "-wal")) << file;
    }
}

}  // namespace
