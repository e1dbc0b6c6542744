/*
 * Bridges C++ to the browser through small JavaScript functions. The two that return text allocate
 * a UTF-8 copy on the heap, and Take turns it into a std::string and frees it, so no caller
 * handles the raw pointer. A JavaScript exception is caught inside each function and becomes empty
 * text or 0.
 */
#include "engine/platform/PlatformWeb.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine::web {
namespace {

// clang-format off
EM_JS(char*, tb_browser_zone, (), {
    var zone = "";
    try { zone = Intl.DateTimeFormat().resolvedOptions().timeZone || ""; } catch (e) {}
    var n = lengthBytesUTF8(zone) + 1, p = _malloc(n);
    stringToUTF8(zone, p, n);
    return p;
});

// The short name at the offset nearer to UTC of January and July: standard time, in either
// hemisphere.
EM_JS(char*, tb_browser_standard_name, (const char* zone), {
    var name = "";
    try {
        var z = UTF8ToString(zone);
        var at = function(month) {
            var d = new Date(Date.UTC(new Date().getUTCFullYear(), month, 1, 12));
            var parts = new Intl.DateTimeFormat("en-US", {timeZone: z, timeZoneName: "short"}).formatToParts(d);
            // Both strings are parsed back in the browser's own zone, which cancels out in the
            // subtraction and leaves the asked zone's offset in minutes.
            var local = new Date(d.toLocaleString("en-US", {timeZone: z}));
            var utc = new Date(d.toLocaleString("en-US", {timeZone: "UTC"}));
            var part = parts.find(function(p) { return p.type === "timeZoneName"; });
            return {name: part ? part.value : "", offset: (local - utc) / 60000};
        };
        var jan = at(0), jul = at(6);
        // Offsets compare signed: Berlin gives 60 and 120, so January's name; Sydney gives 660 and
        // 600, so July's.
        name = jan.offset <= jul.offset ? jan.name : jul.name;
    } catch (e) { name = ""; }
    var n = lengthBytesUTF8(name) + 1, p = _malloc(n);
    stringToUTF8(name, p, n);
    return p;
});

EM_JS(int, tb_browser_open, (const char* url), {
    try { return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0; } catch (e) { return 0; }
});
// clang-format on

std::string Take(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

std::string BrowserTimeZone() {
    return Take(tb_browser_zone());
}

std::string BrowserStandardZoneName(std::string_view zone) {
    // A string_view need not end in a zero byte; the temporary copy does, and it lives until the
    // call returns.
    return Take(tb_browser_standard_name(std::string(zone).c_str()));
}

bool OpenInBrowser(const std::string& url) {
    return tb_browser_open(url.c_str()) != 0;
}

}  // namespace engine::web
