/*
 * Checks how WebGet delivers answers: handlers run while the engine steps, an answer cap stays
 * with its own request, and a cancelled request or one whose engine is gone calls nobody. The
 * fixture serves a few fixed routes from a plain HTTP server on its own thread. A test creates an
 * Engine, starts requests, then lets Frames step that engine until its condition holds, and only
 * then looks at what the handlers stored.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/WebGet.h"

using engine::Engine;
using engine::WebGet;

namespace {

class WebGetTest : public ::testing::Test {
protected:
    WebGetTest() {
        // One request per connection, so no idle kept connection is left for the server to wait on
        // when it stops.
        server_.set_keep_alive_max_count(1);
        server_.Get("/levels.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"levels\":[]}", "application/json");
        });
        server_.Get("/video", [](const httplib::Request&, httplib::Response& res) {
            // The length is given because the first byte is zero: without it the string would end
            // there and be empty.
            res.set_content(std::string("\x00\x01", 2), "video/mp4");
        });
        server_.Get("/8k", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(8192, 'k'), "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~WebGetTest() override {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Steps the engine until done() holds or 500 rounds have passed, at least 2.5 seconds of
    // sleeping. Running out of rounds is not reported, so the caller has to check the outcome
    // itself.
    template <class Done>
    void Frames(Engine& engine, Done done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(WebGetTest, HandlersRunInsideAFrame) {
    Engine engine;
    std::string body, error, bytesError;
    std::vector<std::uint8_t> bytes;
    // A flag of its own tells that the answer came, whatever the bytes are.
    bool gotBytes = false;
    WebGet::Get(
        Url("/levels.json"), [&](const std::string& b) { body = b; },
        [&](const std::string& e) { error = "unexpected: " + e; });
    // No route matches, so the server answers 404 and the error handler should run. A wrong
    // success also fills error, which ends the wait and then fails the check for 404.
    WebGet::Get(
        Url("/missing"), [&](const std::string&) { error = "unexpected success"; },
        [&](const std::string& e) { error = e; });
    WebGet::GetBytes(
        Url("/video"),
        [&](const std::vector<std::uint8_t>& b) {
            bytes = b;
            gotBytes = true;
        },
        [&](const std::string& e) { bytesError = e; });
    // Nothing runs outside a frame, however long the answers take.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(body.empty() && error.empty() && !gotBytes);
    Frames(engine, [&] { return !body.empty() && !error.empty() && gotBytes; });
    EXPECT_EQ(body, "{\"levels\":[]}");
    EXPECT_NE(error.find("404"), std::string::npos) << error;
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(bytesError, "");
}

TEST_F(WebGetTest, AnAnswerCapHoldsForItsOwnRequestOnly) {
    Engine engine;
    struct Row {
        std::size_t cap;
        std::string outcome;
    };
    // The body is 8192 bytes long: a cap of 1024 refuses it, 0 sets no limit, and a cap equal to
    // the size still lets it through. All three requests are under way together, so a cap that
    // leaked to another request would show.
    const std::vector<Row> rows = {
        {1024, "Response larger than 1024 bytes"},
        {0, "8192 bytes"},
        {8192, "8192 bytes"},
    };
    // Sized up front, so each handler can write to its own slot by index while the vector stays
    // put.
    std::vector<std::string> outcomes(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        WebGet::Get(
            Url("/8k"),
            [&outcomes, i](const std::string& b) {
                outcomes[i] = std::to_string(b.size()) + " bytes";
            },
            [&outcomes, i](const std::string& e) { outcomes[i] = e; }, rows[i].cap);
    Frames(engine, [&] {
        // Both handlers store text, so a filled slot means that request is finished, well or
        // badly.
        return std::all_of(outcomes.begin(), outcomes.end(),
                           [](const std::string& o) { return !o.empty(); });
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].cap);
        EXPECT_NE(outcomes[i].find(rows[i].outcome), std::string::npos) << outcomes[i];
    }
}

TEST_F(WebGetTest, CancelledOrOrphanedRequestsRunNoHandler) {
    // Lives outside the block because the handlers refer to it and the engine is destroyed at the
    // block's end.
    bool ran = false;
    {
        Engine engine;
        auto handle = WebGet::Get(
            Url("/levels.json"), [&](const std::string&) { ran = true; },
            [&](const std::string&) { ran = true; });
        // Cancelled before the engine has made a single step, so no handler can have run yet.
        handle.Cancel();
        bool other = false;
        // Started after the cancelled request, on the same route. Its answer shows that the frames
        // did deliver, so the silence of the other one means something.
        WebGet::Get(
            Url("/levels.json"), [&](const std::string&) { other = true; },
            [&](const std::string&) { other = true; });
        Frames(engine, [&] { return other; });
        EXPECT_TRUE(other);
        // This request and the next get no step at all; the engine is destroyed right after they
        // start.
        WebGet::Get(
            Url("/levels.json"), [&](const std::string&) { ran = true; },
            [&](const std::string&) { ran = true; });
        handle = WebGet::Get(
            Url("/levels.json"), [&](const std::string&) { ran = true; },
            [&](const std::string&) { ran = true; });
    }
    // The engine is gone with two requests in flight; a late handle cancel is harmless too.
    EXPECT_FALSE(ran);

    std::string error;
    WebGet::Get(
        Url("/levels.json"), [&](const std::string&) {}, [&](const std::string& e) { error = e; });
    // With no engine left to step, the error handler must have run before Get returned.
    EXPECT_NE(error.find("No engine"), std::string::npos);
}

}  // namespace
