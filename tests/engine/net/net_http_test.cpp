/*
 * Drives HttpClient against a local server and checks what its callers rely on: completions run
 * inside Poll() on the polling thread, failures come with an error text, and slow or cancelled
 * requests hold nobody up. Each test gets its own server from the fixture and creates its own
 * clients. A request is queued first and then Frames() polls until a flag set by the completion
 * ends the wait. Completions capture locals by reference, which works because they run on the
 * test's own thread while those locals are alive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "engine/net/HttpClient.h"
#include "tests/engine/net/HttpTestServer.h"

using engine::HttpBytesResponse;
using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

namespace {

using nettest::ClosedPort;
using nettest::Frames;
using nettest::LoopbackServer;

// Makes one request look synchronous: the completion copies the response out, since the reference
// it receives is only used during the call.
HttpResponse GetText(HttpClient& client, const std::string& url) {
    HttpResponse got;
    bool done = false;
    client.GetText(url, [&](const HttpResponse& r) {
        got = r;
        done = true;
    });
    Frames(client, [&] { return done; });
    EXPECT_TRUE(done) << url;
    return got;
}

class HttpClientTest : public ::testing::Test {
protected:
    LoopbackServer server;
};

TEST_F(HttpClientTest, TextArrivesOnThePollingThread) {
    HttpClient client;
    std::thread::id ranOn;
    HttpResponse got;
    client.GetText(server.Url("/text?n=1"), [&](const HttpResponse& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    });
    // The request counts as pending from the call on, and stays so until a Poll() has run its
    // completion.
    EXPECT_EQ(client.Pending(), 1u);
    // Both fields are watched because a request that never reached a server ends with status 0 and
    // only an error.
    Frames(client, [&] { return got.status != 0 || !got.error.empty(); });
    EXPECT_TRUE(got.Ok()) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "hello 1");
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, TextDropsTheByteOrderMarkAndBytesKeepEveryByte) {
    HttpClient client;
    EXPECT_EQ(GetText(client, server.Url("/bom")).body, "{\"a\":1}");

    HttpBytesResponse bytes;
    bool done = false;
    client.GetBytes(server.Url("/bytes"), [&](const HttpBytesResponse& r) {
        bytes = r;
        done = true;
    });
    Frames(client, [&] { return done; });
    EXPECT_TRUE(bytes.Ok()) << bytes.error;
    // The zero bytes at both ends show that the length does not depend on a terminator.
    EXPECT_EQ(bytes.data, (std::vector<std::uint8_t>{0x00, 0x01, 0xff, 0x00}));
}

TEST_F(HttpClientTest, FailuresCarryAReadableError) {
    HttpClient client;
    HttpOptions small;
    small.maxBytes = 1024;
    // A second client is needed because the size limit is an option of the client, given at
    // construction, and not of a single request.
    HttpClient capped(small);
    struct Row {
        HttpClient* client;
        std::string url;
        long status;
        std::string errorPart;
    };
    std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    // A status of 0 marks rows where no HTTP answer came. The text "onnect" leaves out the first
    // letter so that either capitalisation matches.
    for (const Row& r : std::vector<Row>{
             {&client, server.Url("/missing"), 404, "404 Not Found"},
             {&client, refused, 0, "onnect"},
             {&capped, server.Url("/big"), 200, "larger than 1024 bytes"},
             {&capped, server.Url("/big-chunked"), 200, "larger than 1024 bytes"},
             {&client, "file:///etc/hostname", 0, "only http and https"},
             {&client, server.Url("/redirect-file"), 302, "file"},
         }) {
        SCOPED_TRACE(r.url);
        HttpResponse got = GetText(*r.client, r.url);
        EXPECT_FALSE(got.Ok());
        EXPECT_NE(got.error.find(r.errorPart), std::string::npos) << got.error;
        if (r.status) {
            EXPECT_EQ(got.status, r.status);
        }
        // An oversized answer keeps its status 200 but counts as failed, and its partial body must
        // not be handed out.
        if (r.status == 200) {
            EXPECT_EQ(got.body, "");
        }
    }
}

TEST_F(HttpClientTest, StalledServerIsAbandoned) {
    // Only the stall limit is shortened, so the test need not sit through the default one.
    HttpOptions quick;
    quick.stallTimeoutSeconds = 1;
    HttpClient client(quick);
    HttpResponse got = GetText(client, server.Url("/stall"));
    EXPECT_FALSE(got.Ok());
    EXPECT_NE(got.error.find("too slow"), std::string::npos) << got.error;
}

TEST_F(HttpClientTest, FramesKeepRunningWhileARequestWaits) {
    HttpClient client;
    bool done = false;
    HttpResponse got;
    client.GetText(server.Url("/slow"), [&](const HttpResponse& r) {
        got = r;
        done = true;
    });
    // Meanwhile other requests come and go.
    int quick = 0;
    // These finish while the slow one is still waiting. Nothing waits for them separately, so all
    // three must be done by the time the slow answer ends the loop.
    for (int i = 0; i < 3; ++i)
        client.GetText(server.Url("/text"), [&](const HttpResponse& r) { quick += r.Ok(); });
    auto start = Clock::now();
    int frames = Frames(client, [&] { return done; });
    auto waited = Clock::now() - start;
    EXPECT_TRUE(got.Ok()) << got.error;
    EXPECT_EQ(got.body, "late");
    EXPECT_EQ(quick, 3);
    // A frame is 16 ms of sleep plus the poll: a poll that waited would cut the count.
    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    // About 2900 ms at 16 ms a frame allows some 180 frames. Asking for more than 100 leaves room
    // for a loaded machine yet still catches a Poll() that blocks.
    EXPECT_GT(frames, 100);
}

TEST_F(HttpClientTest, ManyInFlightEachGetsItsOwnAnswer) {
    HttpClient client;
    // A set drops duplicates, so an answer delivered to two requests would leave it short of 24
    // and the wait would run out.
    std::set<std::string> bodies;
    const int n = 24;
    for (int i = 0; i < n; ++i)
        client.GetText(server.Url("/text?n=" + std::to_string(i)),
                       [&](const HttpResponse& r) { bodies.insert(r.body); });
    Frames(client, [&] { return bodies.size() == n; });
    ASSERT_EQ(bodies.size(), static_cast<size_t>(n));
    EXPECT_EQ(bodies.count("hello 0"), 1u);
    EXPECT_EQ(bodies.count("hello 23"), 1u);
}

TEST_F(HttpClientTest, CancelledCompletionNeverRuns) {
    HttpClient client;
    bool cancelledRan = false, otherRan = false;
    auto id =
        client.GetText(server.Url("/text"), [&](const HttpResponse&) { cancelledRan = true; });
    client.GetText(server.Url("/text"), [&](const HttpResponse&) { otherRan = true; });
    // The cancel comes before the first Poll(), so the completion cannot have run yet, even if the
    // answer has already arrived.
    client.Cancel(id);
    Frames(client, [&] { return otherRan; });
    // One more Poll() gives a completion that was wrongly kept its chance to show up.
    client.Poll();
    EXPECT_TRUE(otherRan);
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsWhatIsInFlight) {
    // Declared outside the block so that it outlives the client, and a completion run from the
    // destructor would still write to a live variable.
    bool ran = false;
    auto start = Clock::now();
    {
        HttpClient client;
        client.GetText(server.Url("/slow"), [&](const HttpResponse&) { ran = true; });
        // Gives the request time to get under way, without a Poll() that could complete it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(ran);
    // The slow answer takes about three seconds, as the frames test shows, so a destructor that
    // waited for it would miss this bound.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
