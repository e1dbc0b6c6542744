#pragma once
// The functions of a library loaded at run time (dlopen), taken one by one: each one missing is
// named, so the log can say which, and the loader's reason when the library did not load.
#include <dlfcn.h>

#include <string>

namespace engine {

template <class Fn>
bool TakeSymbol(void* handle, const char* name, Fn& out, std::string& missing) {
    void* p = dlsym(handle, name);
    if (!p) {
        if (!missing.empty()) missing += ", ";
        missing += name;
        return false;
    }
    out = reinterpret_cast<Fn>(p);
    return true;
}

// Why the last dlopen failed.
inline std::string LoadFailure() {
    const char* why = dlerror();
    return why ? why : "unknown reason";
}

}  // namespace engine
