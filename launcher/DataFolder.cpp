/*
 * Readies the data folder in a fixed order: check that it is a folder, take the lock, clear
 * leftovers, then open the preference store on a worker. The two refusals return before any worker
 * starts, so storeOpened is set only when the result is kExitOk.
 */
#include "launcher/DataFolder.h"

#include <ostream>

#include "crosspromo/PromoCatalogue.h"
#include "engine/core/Background.h"
#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/LevelLoader.h"
#include "launcher/Launch.h"

namespace launcher {
namespace {

// The files the game writes whole into the data folder, each through a temporary of its name.
bool IsOwnFile(std::string_view name) {
    // Only names accepted here lose their temporaries, so a new file written this way must be
    // added or its leftovers stay.
    return name == engine::PrefStore::kFileName || name == LevelLoader::kCacheFile ||
           name == engine::Platform::kDeviceIdFile ||
           CrossPromoSystem::PromoCatalogue::IsCacheFileName(name);
}

}  // namespace

int OpenDataFolder(const std::string& folder, engine::FolderLock& lock, std::ostream& err,
                   std::future<void>& storeOpened) {
    if (!engine::Files::IsFolder(folder)) {
        err << "tollbrook: the data folder " << folder << " cannot be used (see the log)\n";
        return kExitDataFolder;
    }
    std::string why;
    switch (lock.Acquire(folder, why)) {
        case engine::FolderLock::Result::Busy:
            err << "tollbrook: the data folder " << folder
                << " is in use by another running game\n";
            return kExitFolderInUse;
        case engine::FolderLock::Result::Unwritable:
            // Not fatal: the run goes on with a read-only store, and the cleanup below is skipped
            // because the lock is not held.
            engine::Log::Error("Data folder " + folder + " cannot be written (" + why +
                               "); playing from the saved progress, but progress will not be "
                               "saved");
            // The lambda copies folder, since the worker may still run after the caller's string
            // is gone.
            storeOpened = engine::RunInBackground([folder] {
                engine::Prefs::Open(folder, engine::PrefAccess::ReadOnly);
                if (!engine::Prefs::Store().Problem().empty())
                    engine::Log::Error(
                        "Preference store in " + folder +
                        " cannot be read either: " + engine::Prefs::Store().Problem());
            });
            return kExitOk;
        case engine::FolderLock::Result::Held:
            break;
    }
    // Holding the lock, no write of ours runs here: a temporary of one of our files is a
    // leftover.
    engine::Files::RemoveStaleTemps(folder, IsOwnFile);
    // Started after the cleanup, because the store's own file is among the names cleaned and a
    // temporary it was writing could be removed.
    storeOpened = engine::RunInBackground([folder] { engine::Prefs::Open(folder); });
    return kExitOk;
}

}  // namespace launcher
