/*
 * Collects request parameter names as compile-time string constants. The string is the name the
 * endpoint sees, so editing one changes the request format, while renaming a constant affects only
 * the code that uses it. The spelling styles are mixed and have to be kept exactly.
 */
#pragma once
// The parameter names the metrics endpoint knows. Only those of the request format are sent;
// the rest are kept so that the names stay in one place.
namespace ZelvaneSDK {

// The members are static constexpr, hence implicitly inline since C++17: the header can be
// included in many places without a separate definition. They are plain pointers, so comparing one
// with == compares addresses, not text.
struct AnalyticsKeys {
    static constexpr const char* ID = "id";
    // Shortened to "ts", unlike the constant's name.
    static constexpr const char* TIMESTAMP = "ts";
    static constexpr const char* TAG = "tag";
    // Distinct from APP_PACKAGE, whose string is "app_package".
    static constexpr const char* PACKAGE_NAME = "package_name";
    static constexpr const char* DEVICE_ID = "device_id";
    // Not interchangeable with SCREEN_NAME or SCREEN_SIZE, which have strings of their own.
    static constexpr const char* SCREEN = "screen";
    // CRASH_TYPE has the same string, "type", so one request cannot carry both as separate
    // parameters.
    static constexpr const char* TYPE = "type";
    static constexpr const char* INSTALL_TIME_PASSED = "install_time_passed";
    static constexpr const char* LOCALE = "locale";
    static constexpr const char* VERSION = "version";
    static constexpr const char* TIME_ZONE = "time_zone";
    static constexpr const char* DEVICE_MODEL = "device_model";
    static constexpr const char* DEVICE_TYPE = "device_type";
    // Abbreviated to "android_ver", while the iOS counterpart spells out "ios_version".
    static constexpr const char* ANDROID_VERSION = "android_ver";
    static constexpr const char* IOS_VERSION = "ios_version";
    // This name and the next are in camel case, unlike "install_time_passed" above.
    static constexpr const char* INSTALL_DATE = "dayOfInstall";
    static constexpr const char* INSTALL_TIME = "timeOfInstall";
    static constexpr const char* VPN_CONNECTED = "vpn_connected";
    static constexpr const char* MANUFACTURER = "manufacturer";
    static constexpr const char* SOURCE = "source";
    static constexpr const char* AD_TYPE = "ad_type";
    static constexpr const char* AD_EVENT = "ad_event";
    static constexpr const char* EVENT_MESSAGE = "event_message";
    static constexpr const char* SCREEN_NAME = "screen_name";
    static constexpr const char* PLACEMENT_ID = "placement_id";
    static constexpr const char* ACCESSIBILITY_ENABLED = "accessibility_enabled";
    static constexpr const char* ACCESSIBILITY_EVENT = "accessibility_event";
    static constexpr const char* AT = "at";
    static constexpr const char* SCREEN_SIZE = "screen_size";
    static constexpr const char* INTERNET_AVAILABLE = "internet_available";
    static constexpr const char* PROVIDER = "provider";
    static constexpr const char* JOIN = "join";
    static constexpr const char* IS_ORGANIC = "isOrganic";
    static constexpr const char* APP_NAME = "app_name";
    static constexpr const char* CRASH_MESSAGE = "crash_message";
    static constexpr const char* CRASH_LINE_OF_TRACE = "line_of_trace";
    static constexpr const char* APP_PACKAGE = "app_package";
    static constexpr const char* APP_RUN_TIME = "app_run_time";
    // The three session names here are in capitals, unlike SESSION_ALL and SESSION_DAY further
    // down.
    static constexpr const char* SESSION_TYPE = "SESSION_TYPE";
    static constexpr const char* SESSION_EVENT = "SESSION_EVENT";
    static constexpr const char* SESSION_LENGTH = "SESSION_LENGTH";
    // The bare word "event", without a level prefix; AD_EVENT uses "ad_event".
    static constexpr const char* LEVEL_EVENT = "event";
    static constexpr const char* LEVEL_MISSION = "mission";
    static constexpr const char* LEVEL = "level";
    static constexpr const char* GAME_ACTION = "game_action";
    // The three cross-promotion names start with a capital letter.
    static constexpr const char* CROSS_PROMO_APP_NAME = "CrossAppName";
    static constexpr const char* CROSS_PROMO_TYPE = "CrossType";
    static constexpr const char* CROSS_PROMO_EVENT = "CrossEvent";
    // The constant and its string differ in wording here; the string is what counts in a request.
    static constexpr const char* CRASH_IS_ENGINE = "isUnity";
    static constexpr const char* CRASH_TYPE = "type";
    static constexpr const char* CRASH_ERROR = "error";
    static constexpr const char* CRASH_STACKTRACE = "stackTrace";
    static constexpr const char* CRASH_DESCRIPTION = "description";
    // Camel case again for this name and the two after it.
    static constexpr const char* SESSION_ALL = "sessionAll";
    static constexpr const char* SESSION_DAY = "sessionDay";
    static constexpr const char* NUMBER_DAY = "numberDay";
    static constexpr const char* FPS = "fps";
};

}  // namespace ZelvaneSDK
