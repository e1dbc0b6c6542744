// The dashboard at "/" in a real browser at a phone's width: headless Chromium loads it against
// a recorded history and its charts and tables hold the figures the query gives; text from the
// data stays text.
#include <gtest/gtest.h>

#include "server_fixture.h"
#include "server_page_util.h"

namespace {

using nlohmann::json;
using srvtest::ServerProcess;

// Records both fixture histories in a running server, takes the figures from the query tool, and
// compares them with the DOM that Chromium built from the same store. Recording has to finish
// before either side reads, and nothing is sent in between, so the two must agree. Most expected
// values are therefore computed from the query's JSON, with a few fixed numbers to catch an error
// that both sides share. The second test loads the page over an empty store and looks for its
// explanations instead of charts.
TEST(ServerPage, TheDashboardInABrowserHoldsTheFiguresOfTheQuery) {
    ASSERT_TRUE(srvtest::HaveChromium()) << "chromium is not installed; scripts/setup installs it";
    tbtest::TempDir dir;
    ServerProcess server(dir, {"--http"});
    ASSERT_TRUE(server.ok());
    std::vector<std::string> all = srvtest::FixtureQueries();
    // Both histories use dev-a and dev-b, so their figures add up: ADMOB INTER has 3 + 4 = 7
    // requests and 2 + 3 = 5 loaded.
    for (const auto& q : srvtest::CalendarQueries()) all.push_back(q);
    ASSERT_EQ(srvtest::Record(server.base, all), static_cast<int>(all.size()));
    json s = srvtest::Query(server.db, dir);

    std::string dom = srvtest::LoadInChromium(server.base + "/", dir);
    // The page marks its body this way when its script is done; reading bars any earlier would
    // find charts half built.
    ASSERT_NE(dom.find("<body data-state=\"ready\">"), std::string::npos) << dom;
    auto bars = srvtest::Bars(dom);

    // Equal sizes plus every expected key present means that the chart has no bar too many and
    // none missing. A chart absent from the page reads as an empty map. A failed assertion leaves
    // only this lambda, so the remaining charts are still compared.
    auto expect = [&](const std::string& chart, const std::map<std::string, long long>& values) {
        ASSERT_EQ(bars[chart].size(), values.size()) << chart;
        for (auto& [key, n] : values) {
            ASSERT_TRUE(bars[chart].count(key)) << chart << " has no bar " << key;
            EXPECT_EQ(bars[chart][key].value, n) << chart << " " << key;
        }
    };
    std::map<std::string, long long> days, restarts, funnel, ads, errors, lengths, hours;
    // The chart keys its bars by day and series, as in "2027-01-02/new", so one day gives two
    // entries here.
    for (auto& d : s["days"]) {
        std::string day = d["day"];
        days[day + "/new"] = d["new"];
        days[day + "/returning"] = d["returning"];
        restarts[day + "/restarts"] = d["restarts"];
    }
    for (auto& h : s["hours"]) {
        // The query counts new devices among the hour's devices, while the chart shows the two
        // groups apart, hence the subtraction: 3 devices with 1 new give a "seen" bar of 2.
        hours[h["hour"].get<std::string>() + "/new"] = h["new"];
        hours[h["hour"].get<std::string>() + "/seen"] =
            h["devices"].get<long long>() - h["new"].get<long long>();
    }
    for (auto& f : s["funnel"]) funnel[std::to_string(f["level"].get<int>())] = f["devices"];
    for (auto& a : s["ad_events"])
        ads[a["network"].get<std::string>() + "/" + a["format"].get<std::string>() + "/" +
            a["event"].get<std::string>()] = a["count"];
    for (auto& e : s["errors"])
        errors[e["type"].get<std::string>() + "/" + e["error"].get<std::string>()] = e["count"];
    for (auto& b : s["session_length"]["buckets"]) lengths[b["label"]] = b["sessions"];
    expect("days", days);
    expect("hours", hours);
    expect("restarts", restarts);
    expect("funnel", funnel);
    expect("ads", ads);
    expect("errors", errors);
    expect("length", lengths);
    // The calendar fixture's figures: a funnel that counts dev-b at level 1, four days.
    EXPECT_EQ(bars["funnel"]["1"].value, 3);
    // dev-c is the one device installed on that day.
    EXPECT_EQ(bars["days"]["2027-01-02/new"].value, 1);
    // Level 1 has three devices and level 3 only dev-a, so the drawn widths must differ as well as
    // the numbers.
    EXPECT_GT(bars["funnel"]["1"].width, bars["funnel"]["3"].width);

    auto cells = srvtest::RetentionCells(dom);
    ASSERT_EQ(cells.size(), s["retention"].size());
    for (auto& c : s["retention"])
        for (const char* day : {"day1", "day3", "day7"})
            EXPECT_EQ(cells[c["cohort"]][day], srvtest::ShownShare(c[day])) << c["cohort"] << day;
    // dev-a and dev-b were installed that day and only dev-a played the day after: 1 of 2.
    EXPECT_EQ(cells["2027-01-01"]["day1"], "50.0%");

    // Fill per network and format, as loaded per request.
    std::regex fillCell(R"re(<td data-fill="[^"]*">([^<]*)</td>)re");
    // Compared as lists, so the page must also keep the query's order of networks and formats.
    std::vector<std::string> fills, wantFills;
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), fillCell);
         it != std::sregex_iterator(); ++it)
        fills.push_back((*it)[1]);
    // ShownShare reads a "share" field, so the bare fill number is wrapped in one; a null fill
    // stays null and is expected as a dash.
    for (auto& a : s["ads"])
        wantFills.push_back(
            srvtest::ShownShare(a["fill"].is_null() ? json() : json{{"share", a["fill"]}}));
    EXPECT_EQ(fills, wantFills);
    // ADMOB INTER: 5 of 7 requests loaded.
    EXPECT_NE(std::find(fills.begin(), fills.end(), "71.4%"), fills.end());
    for (auto& [key, n] : std::map<std::string, long long>{
             {"requests", s["requests"]}, {"sessions", s["sessions"]}, {"devices", s["devices"]}})
        EXPECT_NE(
            dom.find("data-total=\"" + key + "\"><div class=\"n\">" + std::to_string(n) + "</div>"),
            std::string::npos)
            << key;
    // The latest requests, newest first.
    std::regex row(R"re(<td class="query" title="([^"]*)">)re");
    // The serialised DOM writes the & between parameters as an entity, so the titles are unescaped
    // before they are compared with the raw query.
    std::vector<std::string> queries;
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), row); it != std::sregex_iterator();
         ++it)
        queries.push_back(srvtest::Unescape((*it)[1]));
    // Far more than 20 requests were recorded, so this is the page's limit and not the size of the
    // history.
    ASSERT_EQ(queries.size(), 20u);
    EXPECT_EQ(queries[0], s["recent"][0]["query"]);

    // The markup in an error report is shown as text, never made an element.
    EXPECT_EQ(dom.find("<img"), std::string::npos);
    // The report was sent percent-encoded; its decoded text must come back from the serialised DOM
    // with the angle brackets as entities.
    EXPECT_NE(dom.find("EXCEPTION: &lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
}

TEST(ServerPage, AnEmptyStoreSaysWhatIsMissingAndWhy) {
    ASSERT_TRUE(srvtest::HaveChromium()) << "chromium is not installed; scripts/setup installs it";
    tbtest::TempDir dir;
    ServerProcess server(dir, {"--http"});
    ASSERT_TRUE(server.ok());
    std::string dom = srvtest::LoadInChromium(server.base + "/", dir);
    ASSERT_NE(dom.find("<body data-state=\"ready\">"), std::string::npos) << dom;
    // With no data, no bar is drawn at all, not even one of zero.
    EXPECT_TRUE(srvtest::Bars(dom).empty());
    EXPECT_NE(dom.find("reports cross-promotion events only through the maker's Android plug-in"),
              std::string::npos);
    EXPECT_NE(dom.find("Nothing reported yet"), std::string::npos);
}

}  // namespace
