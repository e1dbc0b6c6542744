#pragma once
// An advisory lock on a data folder, held while the object lives, so that one game at a time
// writes the folder. The kernel drops it when the process ends, however it ends.
#include <string>

namespace engine {

class FolderLock {
public:
    // The application's file name with ".lock".
    static std::string FileName();
    enum class Result { Held, Busy, Unwritable };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Busy: another process holds it. Unwritable: the lock file cannot be made (read-only
    // folder, full disk); error then says why.
    Result Acquire(const std::string& folder, std::string& error);
    void Release();
    bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

}  // namespace engine
