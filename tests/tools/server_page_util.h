#pragma once
// The dashboard in headless Chromium: the DOM it built, and its bars and table cells read back.
// The browser is kept on loopback: every other host fails to resolve and goes to a proxy that
// is not there.
#include <map>
#include <regex>

#include "server_test_util.h"

namespace srvtest {

inline std::string Unescape(std::string s) {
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
    double width = 0;
};

// chart -> key -> bar, from the serialised DOM.
inline std::map<std::string, std::map<std::string, Bar>> Bars(const std::string& dom) {
    std::map<std::string, std::map<std::string, Bar>> out;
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
        out[(*it)[1]][Unescape((*it)[2])] = b;
    }
    return out;
}

// The retention table: cohort -> "day1" / "day3" / "day7" -> the text shown.
inline std::map<std::string, std::map<std::string, std::string>> RetentionCells(
    const std::string& dom) {
    std::map<std::string, std::map<std::string, std::string>> out;
    std::regex cell(
        R"re(<td class="[^"]*" data-cohort="([^"]*)" data-day="([^"]*)"[^>]*>([^<]*)</td>)re");
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), cell); it != std::sregex_iterator();
         ++it)
        out[(*it)[1]][(*it)[2]] = (*it)[3];
    return out;
}

// What the page shows for a share: "40.0%", or a dash for a day still to come.
inline std::string ShownShare(const nlohmann::json& r) {
    if (r.is_null()) return "\xe2\x80\x93";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", 100 * r["share"].get<double>());
    return buf;
}

inline bool HaveChromium() {
    return Run({"sh", "-c", "command -v chromium"}, tbtest::TempDir()).code == 0;
}

// The DOM of the page once its script has run, at a phone's width.
inline std::string LoadInChromium(const std::string& url, const tbtest::TempDir& dir) {
    std::vector<std::string> args{"chromium",
                                  "--headless",
                                  "--disable-gpu",
                                  "--disable-quic",
                                  "--no-first-run",
                                  "--no-default-browser-check",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--disable-extensions",
                                  "--disable-default-apps",
                                  "--no-pings",
                                  "--disable-domain-reliability",
                                  "--proxy-server=127.0.0.1:9",
                                  "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                                  "--window-size=390,844",
                                  "--user-data-dir=" + (dir / "chromium"),
                                  "--virtual-time-budget=10000",
                                  "--dump-dom",
                                  url};
    // Chromium will not start as root with its sandbox on; a user's run keeps it.
    if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
    ToolRun r = Run(args, dir, std::chrono::seconds(120));
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
}

}  // namespace srvtest
