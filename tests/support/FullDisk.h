#pragma once
// A full file system for a test, made for real where the machine allows it: a child process
// with a mount namespace of its own mounts a small tmpfs over a folder and fills it to the last
// block. Where no process may mount one (a container without the right), MountSmallTmpfs says
// why and the test falls back on a stand-in of its own.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace tbtest {

namespace detail {
inline bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}
}  // namespace detail

// In a child process only (the mount lives as long as its namespace): mounts a tmpfs of kib KiB
// over folder. false, with why, when neither a mount namespace nor a user namespace with one can
// be had here.
inline bool MountSmallTmpfs(const std::string& folder, int kib, std::string& why) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            why = std::string("no mount namespace: ") + std::strerror(errno);
            return false;
        }
        detail::WriteProcFile("/proc/self/setgroups", "deny");
        if (!detail::WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !detail::WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            why = std::string("no user namespace map: ") + std::strerror(errno);
            return false;
        }
    }
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why = std::string("no tmpfs mount: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Writes folder/fill until the file system refuses with ENOSPC; false if it never does.
inline bool FillToTheLastBlock(const std::string& folder) {
    const int fd =
        ::open((folder + "/fill").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    static const char block[4096] = {};
    bool full = false;
    for (size_t chunk = sizeof block; chunk > 0 && !full; chunk /= 2) {
        for (;;) {
            if (::write(fd, block, chunk) >= 0) continue;
            full = errno == ENOSPC && chunk == 1;
            break;
        }
    }
    ::close(fd);
    return full;
}

// Runs body in a child process and gives back the text it returned; a child that dies says so.
inline std::string InChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string text = body();
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        text += "\nthe child ended by signal " + std::to_string(WTERMSIG(status));
    return text;
}

}  // namespace tbtest
