#include "engine/video/VideoModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/platform/Platform.h"

namespace engine::video {
namespace {

struct Loaded {
    const Backend* backend = nullptr;
    std::string error;
};

std::mutex g_mutex;
std::string g_override;                  // guarded by g_mutex
std::map<std::string, Loaded> g_loaded;  // by module file; guarded by g_mutex

// Beside the program (a build tree links the module there), else the installed prefix's
// lib/<file name>/; relative to the program only, so a moved or installed tree finds its own.
std::string DefaultPath() {
    namespace fs = std::filesystem;
    std::string folderText = Platform::ProgramFolder();
    if (folderText.empty()) folderText = ".";  // never a bare name: dlopen would search for it
    const fs::path folder = folderText;
    const fs::path beside = folder / TB_VIDEO_MODULE_NAME;
    const fs::path installed =
        folder.parent_path() / "lib" / Platform::Identity().fileName / TB_VIDEO_MODULE_NAME;
    std::error_code ec;
    if (fs::is_regular_file(beside, ec)) return beside.string();
    return installed.string();
}

Loaded Load(const std::string& path) {
    // Local: FFmpeg's symbols stay out of the global scope that later dlopens search.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        std::string why = text ? text : "unknown reason";
        if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);  // named once is enough
        return {nullptr, "cannot load the video module " + path + ": " + why};
    }
    using Entry = const Backend* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, TB_VIDEO_BACKEND_ENTRY));
    const Backend* backend = entry ? entry() : nullptr;
    std::string error;
    if (!entry)
        error = "the video module " + path + " has no " TB_VIDEO_BACKEND_ENTRY " entry";
    else if (!backend || backend->version != kBackendVersion || !backend->decode)
        error = "the video module " + path + " is version " +
                (backend ? std::to_string(backend->version) : std::string("none")) + ", not " +
                std::to_string(kBackendVersion);
    if (!error.empty()) {
        dlclose(handle);
        return {nullptr, std::move(error)};
    }
    return {backend, {}};  // never closed: decoders of this process keep using it
}

}  // namespace

const Backend* LoadBackend(std::string& error) {
    std::lock_guard lock(g_mutex);
    std::string path = g_override.empty() ? DefaultPath() : g_override;
    auto it = g_loaded.find(path);
    if (it == g_loaded.end()) it = g_loaded.emplace(path, Load(path)).first;
    error = it->second.error;
    return it->second.backend;
}

void SetModulePath(std::string path) {
    std::lock_guard lock(g_mutex);
    // A bare name would send dlopen searching the library path.
    std::error_code ec;
    if (!path.empty()) path = std::filesystem::absolute(path, ec).string();
    g_override = std::move(path);
}

}  // namespace engine::video
