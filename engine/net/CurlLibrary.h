#pragma once
// libcurl is loaded at run time by the HTTP worker, not linked: linking it puts TLS, ssh, ldap,
// kerberos and the rest into the program's global symbol scope, which every later library load
// (the GL driver above all) then searches. Private to engine/net.
#include <curl/curl.h>

#include <string>

namespace engine::curl {

// The functions HttpClient calls, taken from the loaded library.
struct Api {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_setopt) multi_setopt;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_share_init) share_init;
    decltype(&curl_share_setopt) share_setopt;
    decltype(&curl_share_cleanup) share_cleanup;
};

struct Library {
    const Api* api = nullptr;  // null when the file or one of its functions is missing
    std::string error;         // why api is null
};

// Loads the file (and runs curl_global_init) once per process; later calls return the same
// result. Blocks while another thread loads it: call it on the worker only.
const Library& Load(const std::string& file);

// What the HTTP clients constructed from now on use. Tests point them elsewhere; the game
// keeps the defaults.
struct WorkerSettings {
    std::string library = "libcurl.so.4";  // libcurl's ABI soname
    // The longest the idle worker sleeps; every request, cancel and shutdown wakes it sooner.
    int idleWaitMs = 1000;
};
WorkerSettings GetWorkerSettings();
// Returns the settings it replaces.
WorkerSettings SetWorkerSettings(WorkerSettings settings);

}  // namespace engine::curl
