// The page at "/" in a real browser: headless Chromium loads it against a recorded history and
// its charts hold the numbers the query gives; text from the data stays text. The browser is
// kept on loopback: every other host fails to resolve and goes to a proxy that is not there.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "server_fixture.h"
#include "server_test_util.h"

namespace {

using nlohmann::json;
using srvtest::ServerProcess;

// The ampersand entity must come last. For "&amp;lt;" the earlier passes find nothing and the last
// gives "&lt;", which is the original text; taken first, it would leave "&lt;" for a later pass to
// turn into a bare bracket.
std::string Unescape(std::string s) {
    const std::vector<std::pair<std::string, std::string>> entities{
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (auto& [from, to] : entities)
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
            s.replace(at, from.size(), to);
    return s;
}

struct Bar {
    long long value = -1;  // data-value
    std::string shown;     // the number drawn beside the bar
    // Stays 0 when the bar holds no rect with a width.
    double width = 0;
};

// chart -> key -> bar, from the serialised DOM.
std::map<std::string, std::map<std::string, Bar>> Bars(const std::string& dom) {
    std::map<std::string, std::map<std::string, Bar>> out;
    // The attributes must stand in exactly this order. The lazy group ends at the first closing g,
    // so a bar must not hold a nested group, and the dot matches no newline, so a bar must be
    // written on one line.
    std::regex bar(
        R"re(<g class="bar" data-chart="([^"]*)" data-key="([^"]*)" data-value="([^"]*)">(.*?)</g>)re");
    std::regex shown(R"re(<text class="value"[^>]*>([^<]*)</text>)re");
    std::regex width(R"re(<rect [^>]*width="([0-9.]+)")re");
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), bar); it != std::sregex_iterator();
         ++it) {
        Bar b;
        b.value = std::stoll((*it)[3]);
        std::string inner = (*it)[4];
        std::smatch m;
        if (std::regex_search(inner, m, shown)) b.shown = m[1];
        if (std::regex_search(inner, m, width)) b.width = std::stod(m[1]);
        // The key is unescaped so that it can be compared with the plain text of the query. Two
        // bars with the same key would collapse into one here.
        out[(*it)[1]][Unescape((*it)[2])] = b;
    }
    return out;
}

// The dump is the document after its scripts have run, so the result is what the page built and
// not the HTML the server sent. The profile lies in the test's own folder, so no cache or setting
// carries over from another run. A bad exit is reported, but the text is still returned.
std::string LoadInChromium(const std::string& url, const tbtest::TempDir& dir) {
    srvtest::ToolRun r = srvtest::Run(
        {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--no-default-browser-check", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-extensions",
         "--disable-default-apps", "--no-pings", "--disable-domain-reliability",
         "--proxy-server=127.0.0.1:9", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
         "--user-data-dir=" + (dir / "chromium"), "--virtual-time-budget=10000", "--dump-dom", url},
        dir, std::chrono::seconds(120));
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
}

TEST(ServerPage, TheChartsInABrowserHoldTheNumbersOfTheQuery) {
    ASSERT_EQ(srvtest::Run({"sh", "-c", "command -v chromium"}, tbtest::TempDir()).code, 0)
        << "chromium is not installed; scripts/setup installs it";
    tbtest::TempDir dir;
    ServerProcess server(dir, {"--http"});
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(srvtest::RecordFixture(server.base),
              static_cast<int>(srvtest::FixtureQueries().size()));
    // No metric is sent between this query and the page load, so both describe the same history.
    json s = srvtest::Query(server.db, dir);

    std::string dom = LoadInChromium(server.base + "/", dir);
    // Without this mark the charts may not be filled yet, and the comparisons below would fail for
    // want of bars.
    ASSERT_NE(dom.find("<body data-state=\"ready\">"), std::string::npos) << dom;
    auto bars = Bars(dom);

    std::map<std::string, long long> want;
    auto expect = [&](const std::string& chart, const std::map<std::string, long long>& values) {
        // Equal sizes and every key present mean that the two sets match, with no extra bar. A
        // chart missing from the page is created empty by the lookup and counts 0. A failed ASSERT
        // leaves only this lambda, so the other charts are still checked.
        ASSERT_EQ(bars[chart].size(), values.size()) << chart;
        for (auto& [key, n] : values) {
            ASSERT_TRUE(bars[chart].count(key)) << chart << " has no bar " << key;
            const Bar& b = bars[chart][key];
            EXPECT_EQ(b.value, n) << chart << " " << key;
            EXPECT_EQ(b.shown, std::to_string(n)) << chart << " " << key;
        }
    };
    std::map<std::string, long long> days, levels, ads, cross, errors;
    for (auto& d : s["days"]) {
        // One day gives two bars, told apart by the suffix of the key.
        days[d["day"].get<std::string>() + "/sessions"] = d["sessions"];
        days[d["day"].get<std::string>() + "/intervals"] = d["intervals"];
    }
    for (auto& [l, n] : s["levels_passed"].items()) levels[l] = n;
    for (auto& a : s["ad_events"])
        ads[a["network"].get<std::string>() + "/" + a["format"].get<std::string>() + "/" +
            a["event"].get<std::string>()] = a["count"];
    for (auto& c : s["cross_events"])
        cross[c["type"].get<std::string>() + "/" + c["event"].get<std::string>() + "/" +
              c["app"].get<std::string>()] = c["count"];
    for (auto& e : s["errors"])
        errors[e["type"].get<std::string>() + "/" + e["error"].get<std::string>()] = e["count"];
    expect("days", days);
    expect("levels", levels);
    expect("ads", ads);
    expect("cross", cross);
    expect("errors", errors);
    // These counts keep the comparison from passing on two empty sides. Of the levels sent as
    // passed only 1 and 2 remain; -3 and abc are no levels.
    ASSERT_EQ(levels.size(), 2u);
    ASSERT_EQ(ads.size(), 4u);

    // Longer bars for larger numbers.
    EXPECT_GT(bars["levels"]["1"].width, bars["levels"]["2"].width);
    // The fixture sends the first error twice and the second once.
    EXPECT_GT(bars["errors"]["ERROR/NullReference in Car.Update"].width,
              bars["errors"]["EXCEPTION/<img src=x onerror=alert(1)>"].width);
    // Three requests were sent against two loads.
    EXPECT_GT(bars["ads"]["ADMOB/INTER/REQUEST"].width, bars["ads"]["ADMOB/INTER/LOADED"].width);

    for (auto& [key, n] : std::map<std::string, long long>{
             {"requests", s["requests"]}, {"sessions", s["sessions"]}, {"devices", s["devices"]}})
        EXPECT_NE(
            dom.find("data-total=\"" + key + "\"><div class=\"n\">" + std::to_string(n) + "</div>"),
            std::string::npos)
            << key;

    // The markup in an error report is shown as text, never made an element.
    EXPECT_EQ(dom.find("<img"), std::string::npos);
    // Serialising writes the angle brackets of a text node as entities, so this form shows that
    // the report did reach the page, as text.
    EXPECT_NE(dom.find("EXCEPTION: &lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
}

}  // namespace
