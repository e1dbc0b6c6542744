#pragma once
// Application and device facts, from one place. Desktop is the real platform; Android and iOS
// are simulated on desktop (--platform or [platform] kind) so their branches of the services run
// against the stand-ins. Configure once at start, then read from the main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class PlatformKind { Desktop, Android, IOS };
enum class DeviceKind { Unknown, Handheld, Console, Desktop };

const char* PlatformKindName(PlatformKind kind);  // "desktop", "android", "ios"
std::optional<PlatformKind> ParsePlatformKind(std::string_view name);
const char* DeviceKindName(DeviceKind kind);  // "Unknown", "Handheld", "Console", "Desktop"

// Who the application is, handed over by the program before anything else: its name names the
// data folder under the XDG data home (and the program's window); its file name, lower case,
// the installed data (share/<fileName>/assets) and the data folder's lock file. The version is
// the build's, for settings that give none.
struct AppIdentity {
    std::string name = "App";
    std::string fileName = "app";
    std::string version = "0.0.0";
};

struct PlatformConfig {
    PlatformKind kind = PlatformKind::Desktop;
    // Empty: the folder named after the application under the XDG data home.
    std::string dataDir;
    // Empty: FindShippedDataPath().
    std::string assetsDir;
    // Empty: the identity's version.
    std::string version;
    std::string bundleId;
    // Locale text such as "de_DE.UTF-8" or "zh-Hant"; empty: from LC_ALL, LC_MESSAGES, LANG.
    std::string locale;
    // Zone name such as "Europe/Berlin"; empty: from TZ, /etc/timezone or /etc/localtime.
    std::string timeZone;
    // The program that opens URLs on desktop; it gets the URL as its only argument.
    std::string urlOpener = "xdg-open";
    // False for runs nobody watches (headless, a bot playing): a URL is logged, never handed
    // to the opener.
    bool startPrograms = true;
};

class Settings;

// The config the settings give: [platform] kind, [app] bundle_id and version. The launcher then
// applies its command-line overrides (--platform, --data-dir) on top.
PlatformConfig PlatformConfigFromSettings(const Settings& settings);

class Platform {
public:
    // The file in the data folder that keeps the device id.
    static constexpr const char* kDeviceIdFile = "device_id";

    static void SetIdentity(AppIdentity identity);
    static const AppIdentity& Identity();
    // Sets the facts up: creates the data folder, finds the assets, reads or makes the device id.
    static void Configure(const PlatformConfig& config);
    // The data folder a run without --data-dir uses; computed, nothing is created.
    static std::string DefaultPersistentDataPath();

    static PlatformKind Kind();
    static bool IsAndroid() { return Kind() == PlatformKind::Android; }
    static bool IsIOS() { return Kind() == PlatformKind::IOS; }
    static bool IsDesktop() { return Kind() == PlatformKind::Desktop; }

    static const std::string& PersistentDataPath();
    // The read-only data shipped with the game (the assets folder).
    static const std::string& ShippedDataPath();
    static const std::string& Version();
    static const std::string& BundleId();
    // A name of the game's language list ("English", "ChineseSimplified", ... or "Unknown").
    static const std::string& SystemLanguage();
    // The standard-time name of the local zone, such as "CET" or "EST".
    static const std::string& TimeZone();
    // Made once, kept in the data folder: 32 lower-case hex digits.
    static const std::string& DeviceId();
    static const std::string& DeviceModel();
    static DeviceKind Device();

    // The one URL opener. Desktop: an http, https or market URL is logged and handed to the
    // desktop's opener, or only logged when the run starts no programs. Simulated phones (which
    // also take itms-apps): logged and given to the recorder, nothing is launched. Anything else
    // is refused with a log line.
    static bool OpenURL(std::string_view url);
    // Receives what the simulated phones open (the plug-in stand-in records it); empty: none.
    static void SetUrlRecorder(std::function<void(const std::string&)> recorder);

    // The mapping behind SystemLanguage, for any locale text.
    static std::string LanguageFromLocale(std::string_view locale);
    // The standard-time name of a zone, read from the system's zone database; "UTC" when the
    // zone is unknown.
    static std::string StandardTimeZoneName(std::string_view zone);
    // The zone this machine is set to ("Etc/UTC" when nothing says otherwise).
    static std::string LocalZoneName();
    // Where the assets folder would be found, without configuring anything (no folder made):
    // the folder <FILE NAME>_DATA names (TOLLBROOK_DATA), else FindProgramData("assets").
    static std::string FindShippedDataPath();
    // The running program's folder; empty when it cannot be told.
    static std::string ProgramFolder();
    // A file or folder that comes with the program, by name: beside it (a build tree links the
    // source tree's data there, an unpacked copy keeps it there), else where an installed
    // program's prefix keeps it (<prefix>/bin/program, <prefix>/share/<file name>/name).
    // Empty when neither exists.
    static std::string FindProgramData(std::string_view name);
    // The locale text of the environment.
    static std::string EnvironmentLocale();
};

}  // namespace engine
