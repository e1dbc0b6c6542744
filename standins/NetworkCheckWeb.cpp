// The web build's connectivity check: the browser's own idea of whether it is online.
#include <emscripten.h>

#include "standins/NetworkCheck.h"

namespace standins {

bool HasNetworkRoute() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

}  // namespace standins
