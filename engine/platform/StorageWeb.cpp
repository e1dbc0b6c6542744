// The data folder on the browser's IndexedDB (Emscripten's IDBFS): read in once at start,
// written back after changes. The page also copies it when it is hidden or closed.
#include <emscripten.h>

#include <memory>

#include "engine/log/Log.h"
#include "engine/platform/Storage.h"

namespace engine::Storage {
namespace {

using Ready = std::function<void(bool ok)>;

void Mounted(void* context, int ok) {
    std::unique_ptr<Ready> ready(static_cast<Ready*>(context));
    if (!ok) Log::Error("Storage: the browser's storage cannot be read; progress will not be kept");
    if (*ready) (*ready)(ok != 0);
}

// clang-format off
EM_JS(void, tb_storage_mount, (const char* folder, void* context, int mounted), {
    var dir = UTF8ToString(folder);
    var state = {busy: false, again: false, failed: false, pending: 0};
    Module.tbStorage = state;
    // Copies the folder to IndexedDB; a request during a copy starts one more after it.
    state.persist = function() {
        if (state.failed) return;
        if (state.busy) { state.again = true; return; }
        state.busy = true;
        FS.syncfs(false, function(err) {
            state.busy = false;
            if (err) console.warn("Storage: the browser did not keep the latest progress: " + err);
            if (state.again) { state.again = false; state.persist(); }
        });
    };
    var done = function(ok) { if (!ok) state.failed = true; wasmTable.get(mounted)(context, ok ? 1 : 0); };
    try {
        FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        done(false);
        return;
    }
    FS.syncfs(true, function(err) { done(!err); });
});

EM_JS(void, tb_storage_persist, (), {
    if (Module.tbStorage) Module.tbStorage.persist();
});

EM_JS(int, tb_storage_pending, (), {
    var s = Module.tbStorage;
    return s ? (s.busy ? 1 : 0) + (s.again ? 1 : 0) : 0;
});
// clang-format on

}  // namespace

void Mount(const std::string& folder, std::function<void(bool ok)> ready) {
    auto* context = new Ready(std::move(ready));
    tb_storage_mount(folder.c_str(), context,
                     static_cast<int>(reinterpret_cast<intptr_t>(&Mounted)));
}

void Persist() {
    tb_storage_persist();
}

int Pending() {
    return tb_storage_pending();
}

}  // namespace engine::Storage
