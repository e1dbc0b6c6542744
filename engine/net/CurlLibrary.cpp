#include "engine/net/CurlLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "engine/log/Log.h"
#include "engine/platform/ModuleGate.h"
#include "engine/platform/Symbols.h"

namespace engine::curl {

namespace {

// result.api points at the api beside it, so an entry must stay at one address; the map therefore
// holds it by unique_ptr.
struct Entry {
    std::once_flag once;
    Api api{};
    Library result;
};

std::mutex g_mutex;
WorkerSettings g_settings;

void LoadInto(const std::string& file, Entry& e) {
    // Not while the launch holds loads back; local: its symbols (and its dependencies') stay out
    // of the global scope.
    ModuleGate::WaitOpen();
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        e.result.error = "HTTP unavailable: cannot load " + file + " (" + LoadFailure() + ")";
        Log::Error(e.result.error + "; every request will fail");
        return;
    }
    Api& a = e.api;
    std::string missing;
    TakeSymbol(handle, "curl_global_init", a.global_init, missing);
    TakeSymbol(handle, "curl_easy_init", a.easy_init, missing);
    TakeSymbol(handle, "curl_easy_cleanup", a.easy_cleanup, missing);
    TakeSymbol(handle, "curl_easy_setopt", a.easy_setopt, missing);
    TakeSymbol(handle, "curl_easy_getinfo", a.easy_getinfo, missing);
    TakeSymbol(handle, "curl_easy_strerror", a.easy_strerror, missing);
    TakeSymbol(handle, "curl_multi_init", a.multi_init, missing);
    TakeSymbol(handle, "curl_multi_cleanup", a.multi_cleanup, missing);
    TakeSymbol(handle, "curl_multi_setopt", a.multi_setopt, missing);
    TakeSymbol(handle, "curl_multi_add_handle", a.multi_add_handle, missing);
    TakeSymbol(handle, "curl_multi_remove_handle", a.multi_remove_handle, missing);
    TakeSymbol(handle, "curl_multi_perform", a.multi_perform, missing);
    TakeSymbol(handle, "curl_multi_info_read", a.multi_info_read, missing);
    TakeSymbol(handle, "curl_multi_poll", a.multi_poll, missing);
    TakeSymbol(handle, "curl_multi_wakeup", a.multi_wakeup, missing);
    TakeSymbol(handle, "curl_share_init", a.share_init, missing);
    TakeSymbol(handle, "curl_share_setopt", a.share_setopt, missing);
    TakeSymbol(handle, "curl_share_cleanup", a.share_cleanup, missing);
    if (!missing.empty()) {
        // Kept loaded: unloading a library that may have started threads is not worth the risk.
        e.result.error = "HTTP unavailable: " + file + " lacks " + missing;
        Log::Error(e.result.error + "; every request will fail");
        return;
    }
    // Not thread-safe in older libcurl versions, hence once per process, before any handle.
    if (const CURLcode code = a.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        e.result.error = "HTTP unavailable: libcurl initialisation failed (" +
                         std::string(a.easy_strerror(code)) + ")";
        Log::Error(e.result.error + "; every request will fail");
        return;
    }
    e.result.api = &e.api;
}

}  // namespace

const Library& Load(const std::string& file) {
    Entry* e = nullptr;
    {
        // Entries live as long as the process: clients and their workers keep pointers to them.
        static auto* entries = new std::map<std::string, std::unique_ptr<Entry>>();
        std::lock_guard lock(g_mutex);
        auto& slot = (*entries)[file];
        if (!slot) slot = std::make_unique<Entry>();
        e = slot.get();
    }
    // Runs outside g_mutex, so a slow load holds up only those who want the same file. A failed
    // load counts as done too and is not tried again.
    std::call_once(e->once, [&] { LoadInto(file, *e); });
    return e->result;
}

WorkerSettings GetWorkerSettings() {
    std::lock_guard lock(g_mutex);
    return g_settings;
}

WorkerSettings SetWorkerSettings(WorkerSettings settings) {
    std::lock_guard lock(g_mutex);
    std::swap(settings, g_settings);
    return settings;
}

}  // namespace engine::curl
