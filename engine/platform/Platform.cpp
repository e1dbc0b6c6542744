/*
 * Works out the facts about the application, the machine and the user's environment in one go and
 * keeps them in one process-wide State. Configure fills a fresh State from the config, the
 * environment and a few system files, then moves it into place. The getters return references into
 * that State through Ready, which configures with defaults when nothing has done so yet. The
 * identity lives outside the State and has to be set first, because the data folder, the assets
 * search and the fallback version are derived from it. OpenURL reads the same State to choose
 * between recording a link, only logging it and starting the opener.
 */
#include "engine/platform/Platform.h"

#include <fcntl.h>
#ifndef __EMSCRIPTEN__
#include <spawn.h>
#endif
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/PlatformWeb.h"
#endif

// Passed to posix_spawnp so that the opener inherits this process's environment; POSIX leaves the
// declaration to the program.
extern char** environ;

namespace engine {
namespace fs = std::filesystem;

namespace {

struct State {
    // Tells a State that Configure filled from the default one; Ready tests it.
    bool configured = false;
    PlatformKind kind = PlatformKind::Desktop;
    std::string dataPath, shippedPath, version, bundleId, language, timeZone, deviceId, model;
    std::string urlOpener = "xdg-open";
    bool startPrograms = true;
};

// Where the simulated phones record the links they would open (the plug-in stand-in's file).
std::function<void(const std::string&)>& UrlRecorder() {
    // Kept outside State, so a repeated Configure does not drop the recorder.
    static std::function<void(const std::string&)> recorder;
    return recorder;
}

// The getters hand out references into this one object, so a later Configure changes the text
// behind references taken earlier.
State& S() {
    static State state;
    return state;
}

// A getter called before Configure sets up the defaults here, which creates the data folder and
// may write a device id. Configure itself must not go through a getter: configured stays false
// until its last line, so the two would call each other without end.
State& Ready() {
    if (!S().configured) Platform::Configure({});
    return S();
}

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 0x7f are where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Trim(std::string s) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), space));
    // The backward search stops at the last non-space, and base() turns that into the forward
    // position just after it. For text of spaces alone the first erase has already emptied s, so
    // this one removes nothing.
    s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
    return s;
}

// An unset variable and an empty one look the same to callers.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

AppIdentity& IdentityState() {
    static AppIdentity identity;
    return identity;
}

// With HOME=/home/user and the name "App" this gives /home/user/.local/share/App. A relative
// XDG_DATA_HOME is ignored, as the XDG rules ask. The temporary folder stands in when HOME is
// empty, so the result is an absolute path even in a bare environment.
std::string DefaultDataDir() {
    const std::string& name = IdentityState().name;
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / name).string();
    std::string home = Env("HOME");
    std::error_code ec;
    if (home.empty()) home = fs::temp_directory_path(ec).string();
    if (home.empty()) home = "/tmp";
    return (fs::path(home) / ".local" / "share" / name).string();
}

std::string Upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// An environment override first (<FILE NAME>_DATA), then what comes with the program.
std::string FindAssets() {
    // The file name "app" gives the variable APP_DATA.
    const std::string variable = Upper(IdentityState().fileName) + "_DATA";
    const std::string named = Env(variable.c_str());
    std::error_code ec;
    if (!named.empty()) {
        if (fs::is_directory(named, ec)) return fs::weakly_canonical(named, ec).string();
        Log::Warning(variable + " names no folder (" + Printable(named) +
                     "); the assets that come with the program serve");
    }
#ifdef __EMSCRIPTEN__
    if (fs::is_directory("/assets", ec))
        return "/assets";  // where the page's data package puts them
#endif
    std::string found = Platform::FindProgramData("assets");
    if (!found.empty()) return found;
    Log::Warning(
        "No assets folder beside the program or installed with it; shipped data is missing");
    // Still returns a path, though nothing was found there, so that callers have a location to
    // name. When the program's folder is unknown this is the relative path "assets".
    return (fs::path(Platform::ProgramFolder()) / "assets").string();
}

// Accepts just the form LoadOrMakeDeviceId writes. Upper-case digits fail too, so an id edited
// that way counts as damaged and is replaced.
bool IsDeviceId(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Reuses the stored id when it is well formed, otherwise makes one and stores it. The data folder
// has to exist by now, or the new id cannot be written.
std::string LoadOrMakeDeviceId(const std::string& dataPath) {
    std::string path = (fs::path(dataPath) / Platform::kDeviceIdFile).string();
    if (auto text = Files::ReadText(path)) {
        std::string id = Trim(*text);
        if (IsDeviceId(id)) return id;
        Log::Warning("Device id file " + path + " is damaged; making a new id");
    }
    std::random_device rd;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // Four draws of eight hex digits each make the 32 that IsDeviceId asks for. The lowest four
    // bits come first, so 0x1234abcd becomes "dcba4321", and zeros are kept because the digit
    // count is fixed.
    for (int i = 0; i < 4; ++i) {
        unsigned v = rd();
        for (int b = 0; b < 8; ++b) id += kHex[(v >> (b * 4)) & 0xf];
    }
    // A failed write is not fatal: the id still serves this run.
    if (!Files::WriteText(path, id + "\n"))
        Log::Error("Device id cannot be kept in " + path + "; it changes with the next run");
    return id;
}

// Prefers the product name the firmware reports through sysfs; when that is missing or blank,
// uname gives something like "Linux x86_64".
std::string HostModel() {
    if (auto name = Files::ReadText("/sys/devices/virtual/dmi/id/product_name")) {
        std::string model = Trim(*name);
        if (!model.empty()) return model;
    }
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
    return "Unknown";
}

// The name is appended to the zone folder to form a file path, so a leading slash or ".." must not
// pass. A full POSIX rule in TZ, such as "CET-1CEST,M3.5.0,M10.5.0/3", fails on its commas and
// dots.
bool ValidZoneName(std::string_view zone) {
    if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string_view::npos)
        return false;
    return std::all_of(zone.begin(), zone.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' ||
               c == '+';
    });
}

std::string ZoneInfoDir() {
    std::string dir = Env("TZDIR");
    return dir.empty() ? "/usr/share/zoneinfo" : dir;
}

// The POSIX rule at the end of a version 2+ zone file starts with the standard-time name:
// "CET-1CEST,M3.5.0,M10.5.0/3" or "<+03>-3".
std::string StandardNameFromRule(std::string_view rule) {
    if (rule.starts_with('<')) {
        size_t close = rule.find('>');
        // For "<+03>-3" close is 4, so three characters from index 1 give "+03".
        return close == std::string_view::npos ? "" : std::string(rule.substr(1, close - 1));
    }
    size_t n = 0;
    while (n < rule.size() && std::isalpha(static_cast<unsigned char>(rule[n]))) ++n;
    // An unquoted name has at least three letters in POSIX. "CET-1CEST" stops at the minus sign
    // with n = 3 and gives "CET"; a shorter run counts as no name.
    return n >= 3 ? std::string(rule.substr(0, n)) : "";
}

}  // namespace

const char* PlatformKindName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Desktop:
            return "desktop";
        case PlatformKind::Android:
            return "android";
        case PlatformKind::IOS:
            return "ios";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new kind is not handled.
    return "desktop";
}

std::optional<PlatformKind> ParsePlatformKind(std::string_view name) {
    std::string n = Lower(name);
    if (n == "desktop") return PlatformKind::Desktop;
    if (n == "android") return PlatformKind::Android;
    if (n == "ios") return PlatformKind::IOS;
    return std::nullopt;
}

const char* DeviceKindName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Unknown:
            return "Unknown";
        case DeviceKind::Handheld:
            return "Handheld";
        case DeviceKind::Console:
            return "Console";
        case DeviceKind::Desktop:
            return "Desktop";
    }
    return "Unknown";
}

PlatformConfig PlatformConfigFromSettings(const Settings& settings) {
    // Fields not set here keep their defaults, and Configure works out the empty paths, locale and
    // zone itself.
    PlatformConfig config;
    // Load has checked the kind already; an unchecked one falls back to desktop.
    config.kind = ParsePlatformKind(settings.GetString("platform.kind", "desktop"))
                      .value_or(PlatformKind::Desktop);
    config.bundleId = settings.GetString("app.bundle_id");
    config.version = settings.GetString("app.version");
    return config;
}

void Platform::Configure(const PlatformConfig& config) {
    // Built aside and moved in at the end, so the helpers below run while the shared State still
    // holds its former content. They must take what they need as arguments or from the identity.
    State s;
    s.configured = true;
    s.kind = config.kind;
    s.dataPath = config.dataDir.empty() ? DefaultDataDir() : config.dataDir;
    // Comes before the device id is loaded, since a new id is written into this folder.
    Files::CreateFolder(s.dataPath);
    s.shippedPath = config.assetsDir.empty() ? FindAssets() : config.assetsDir;
    s.version = config.version.empty() ? IdentityState().version : config.version;
    s.bundleId = config.bundleId;
    s.language = LanguageFromLocale(config.locale.empty() ? EnvironmentLocale() : config.locale);
    s.timeZone = StandardTimeZoneName(config.timeZone.empty() ? LocalZoneName() : config.timeZone);
    s.deviceId = LoadOrMakeDeviceId(s.dataPath);
    // A simulated phone still runs on this machine; its model is the machine's.
    s.model = HostModel();
    s.urlOpener = config.urlOpener;
    s.startPrograms = config.startPrograms;
    S() = std::move(s);
}

// Identity and FindProgramData see a new identity at once, but a State already configured keeps
// the data path and version derived from the old one.
void Platform::SetIdentity(AppIdentity identity) {
    IdentityState() = std::move(identity);
}

const AppIdentity& Platform::Identity() {
    return IdentityState();
}

std::string Platform::DefaultPersistentDataPath() {
    return DefaultDataDir();
}

PlatformKind Platform::Kind() {
    return Ready().kind;
}
const std::string& Platform::PersistentDataPath() {
    return Ready().dataPath;
}
const std::string& Platform::ShippedDataPath() {
    return Ready().shippedPath;
}
const std::string& Platform::Version() {
    return Ready().version;
}
const std::string& Platform::BundleId() {
    return Ready().bundleId;
}
const std::string& Platform::SystemLanguage() {
    return Ready().language;
}
const std::string& Platform::TimeZone() {
    return Ready().timeZone;
}
const std::string& Platform::DeviceId() {
    return Ready().deviceId;
}
const std::string& Platform::DeviceModel() {
    return Ready().model;
}
// Both simulated phones count as Handheld; Unknown and Console are not returned here.
DeviceKind Platform::Device() {
    return Kind() == PlatformKind::Desktop ? DeviceKind::Desktop : DeviceKind::Handheld;
}

std::string Platform::FindShippedDataPath() {
    return FindAssets();
}

std::string Platform::ProgramFolder() {
    std::error_code ec;
    // The kernel's link to the running executable does not depend on the working directory or on
    // how the program was called. Where it cannot be read the result is empty, which
    // FindProgramData takes as nothing found.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string Platform::FindProgramData(std::string_view name) {
    const fs::path folder = ProgramFolder();
    if (folder.empty()) return {};
    const fs::path beside = folder / name;
    // For a program in /usr/bin with the file name "app" this is /usr/share/app/NAME.
    const fs::path installed = folder.parent_path() / "share" / IdentityState().fileName / name;
    std::error_code ec;
    // The order matters: data beside the program wins over an installed copy.
    for (const fs::path& p : {beside, installed})
        if (fs::exists(p, ec)) return fs::weakly_canonical(p, ec).string();
    return {};
}

std::string Platform::EnvironmentLocale() {
    // This is the POSIX precedence for message language; a variable set to nothing is passed over.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string v = Env(name);
        if (!v.empty()) return v;
    }
    return "";
}

std::string Platform::LanguageFromLocale(std::string_view locale) {
    std::string text(locale);
    // Drops the encoding and modifier: "de_DE.UTF-8" becomes "de_DE". Without either,
    // find_first_of returns npos and the whole text stays.
    text = text.substr(0, text.find_first_of(".@"));
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets empty text through once, giving one empty part, so parts.front() below is valid
    // and the result is "Unknown".
    while (start <= text.size()) {
        size_t sep = text.find_first_of("_-", start);
        parts.push_back(Lower(text.substr(start, sep - start)));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    const std::string& lang = parts.front();
    if (lang == "zh") {
        // The first part that decides wins, so the script outranks a region after it: "zh-Hans-HK"
        // is simplified although "hk" alone means traditional.
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string& p = parts[i];
            if (p == "hans" || p == "cn" || p == "sg") return "ChineseSimplified";
            if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return "ChineseTraditional";
        }
        return "Chinese";
    }
    // The count must match the rows: spare entries would hold null pointers, which the comparison
    // below cannot take. "iw" and "in" are the older codes for Hebrew and Indonesian.
    static const std::array<std::pair<const char*, const char*>, 46> kNames{{
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
        {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
        {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
        {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
        {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
        {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
        {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
        {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
        {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
        {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
        {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
        {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
    }};
    for (const auto& [code, name] : kNames)
        if (lang == code) return name;
    return "Unknown";
}

std::string Platform::LocalZoneName() {
#ifdef __EMSCRIPTEN__
    if (std::string zone = web::BrowserTimeZone(); !zone.empty()) return zone;
#endif
    std::string tz = Env("TZ");
    if (!tz.empty()) {
        // POSIX allows a colon before the zone, and the value may be a full path, so
        // ":/usr/share/zoneinfo/Europe/Berlin" is cut down to "Europe/Berlin". If nothing remains,
        // the search goes on with the system files.
        if (tz.front() == ':') tz.erase(0, 1);
        std::string dir = ZoneInfoDir() + "/";
        if (tz.starts_with(dir)) tz.erase(0, dir.size());
        if (!tz.empty()) return tz;
    }
    if (auto text = Files::ReadText("/etc/timezone")) {
        std::string zone = Trim(text->substr(0, text->find('\n')));
        if (!zone.empty()) return zone;
    }
    std::error_code ec;
    // Usually a link into the zone database; the part after "zoneinfo/", nine characters long, is
    // the zone name. If it is a plain file, read_symlink sets ec and UTC is used.
    std::string link = fs::read_symlink("/etc/localtime", ec).string();
    size_t at = link.find("zoneinfo/");
    if (!ec && at != std::string::npos) return link.substr(at + 9);
    return "Etc/UTC";
}

std::string Platform::StandardTimeZoneName(std::string_view zone) {
    if (!ValidZoneName(zone)) {
        Log::Warning("Unknown time zone \"" + std::string(zone) + "\"; using UTC");
        return "UTC";
    }
    auto data = Files::ReadText(ZoneInfoDir() + "/" + std::string(zone));
    std::string name;
    // The byte after the "TZif" mark is the format version. Only version 2 and later end with a
    // rule between two newlines.
    if (data && data->starts_with("TZif") && data->size() > 4 && (*data)[4] >= '2' &&
        data->ends_with('\n')) {
        // Starting at size - 2 skips the final newline and finds the one before the rule. In a
        // 100-byte file with that newline at 80, the rule is bytes 81 to 98, which is 100 - 80 - 2
        // = 18 characters.
        size_t begin = data->rfind('\n', data->size() - 2);
        if (begin != std::string::npos)
            name = StandardNameFromRule(
                std::string_view(*data).substr(begin + 1, data->size() - begin - 2));
    }
#ifdef __EMSCRIPTEN__
    // No zone files in a browser: it names the zone's standard time itself.
    if (name.empty()) name = web::BrowserStandardZoneName(zone);
#endif
    // A missing file, an old format and an empty rule all end here.
    if (name.empty()) {
        Log::Warning("Unknown time zone \"" + std::string(zone) + "\"; using UTC");
        return "UTC";
    }
    return name;
}

bool Platform::OpenURL(std::string_view url) {
    std::string text(url);
    State& s = Ready();
    const bool desktop = s.kind == PlatformKind::Desktop;
    size_t colon = text.find(':');
    // Without a colon the count is 0, so the scheme is empty and not allowed. The length test
    // below relies on this: it is reached only when colon is a real position, and then refuses a
    // bare "http:".
    std::string scheme = Lower(text.substr(0, colon == std::string::npos ? 0 : colon));
    // The desktop's opener would run any scheme's handler: only web and store links go to it.
    bool allowed = scheme == "http" || scheme == "https" || scheme == "market" ||
                   (!desktop && scheme == "itms-apps");
    bool clean = std::none_of(text.begin(), text.end(),
                              [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    if (!allowed || !clean || colon + 1 >= text.size()) {
        // Control characters would forge log lines.
        std::string shown = text;
        // Spaces stay as they are; only control characters are masked in the shown text.
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
        Log::Warning("Refused to open URL \"" + shown + "\": only http, https, market" +
                     std::string(desktop ? "" : " and itms-apps") + " links are opened");
        return false;
    }
    if (!desktop) {
        Log::Info("Open URL: " + text);
        // The recorder is optional, and the call reports success with or without one.
        if (auto& record = UrlRecorder()) record(text);
        return true;
    }
    if (!s.startPrograms) {
        // True here means the link was accepted, not that something opened it.
        Log::Info("Open URL: " + text + " (logged only: this run starts no other program)");
        return true;
    }
#ifdef __EMSCRIPTEN__
    if (!web::OpenInBrowser(text)) {
        Log::Warning("Cannot open URL " + text + ": the browser refused a new tab");
        return false;
    }
    Log::Info("Open URL: " + text);
    return true;
#else
    // No shell: the URL is one argument of the opener, whatever characters it holds.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Gives the opener an empty standard input, so it cannot read from this program's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string program = s.urlOpener;
    // argv takes writable char pointers, hence the local copies program and text. They need to
    // live only until the spawn call returns.
    char* argv[] = {program.data(), text.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the opener. A failure to start is reported here, but what the opener does
    // afterwards is not: its exit status is ignored.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error("Cannot open URL " + text + ": " + program + " did not start");
        return false;
    }
    Log::Info("Open URL: " + text);
    // A finished child stays a zombie until it is waited for. The detached thread does that
    // without blocking the caller, and it captures pid by value because it outlives this function.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

// An empty function turns recording off.
void Platform::SetUrlRecorder(std::function<void(const std::string&)> recorder) {
    UrlRecorder() = std::move(recorder);
}

}  // namespace engine
