#pragma once
// The data folder for one run: its lock, its stale temporaries, the preference store in it.
#include <future>
#include <iosfwd>
#include <string>

#include "engine/platform/FolderLock.h"

namespace launcher {

// Opens the folder for this run. Another game holding it refuses the run; a folder that cannot be
// written plays read-only from what it holds. Returns 0, or the exit code after one line on err.
// The preference store opens on a worker: storeOpened is ready once it has (wait before the
// first preference is read).
int OpenDataFolder(const std::string& folder, engine::FolderLock& lock, std::ostream& err,
                   std::future<void>& storeOpened);

}  // namespace launcher
