#include "engine/platform/Storage.h"

namespace engine::Storage {

// The desktop's data folder is on disk: it holds what was kept, and every write is kept.
void Mount(const std::string&, std::function<void(bool ok)> ready) {
    if (ready) ready(true);
}

void Persist() {}

int Pending() {
    return 0;
}

}  // namespace engine::Storage
