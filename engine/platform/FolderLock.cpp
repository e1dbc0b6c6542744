#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/Platform.h"

namespace engine {

std::string FolderLock::FileName() {
    return Platform::Identity().fileName + ".lock";
}

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::string& error) {
    Release();
    const std::string path = folder + "/" + FileName();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Why the file could not be made is the reason; the second try only fails for want of it.
        const int why = errno;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a lock needs no write
        if (fd < 0) {
            error = std::strerror(why);
            return Result::Unwritable;
        }
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Result::Busy;
        error = std::strerror(e);
        return Result::Unwritable;
    }
    _fd = fd;
    return Result::Held;
}

// Closing drops the lock but leaves the file; the -1 makes a second call do nothing.
void FolderLock::Release() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

}  // namespace engine
