/*
 * Reads and writes whole files, and handles the folder, temporary-file and path checks around
 * that. Both read calls go through one loop over a descriptor, and both write calls fill a
 * temporary file beside the target and then rename it over the target, so a reader sees the old
 * content or the new, not a half-written mix. The temporary name's format is shared by its maker,
 * its recogniser and the sweep that removes leftovers, so these must change together. Failures
 * come back as false, an empty optional or an empty string rather than as an error code.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

bool ReadAll(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer, so it returns false without a warning.
        if (errno != ENOENT) Log::Warning("Cannot read " + path + ": " + std::strerror(errno));
        return false;
    }
    out.clear();
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            Log::Warning("Cannot read " + path + ": " + std::strerror(errno));
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

bool WriteAll(const std::string& path, const char* data, size_t size) {
    const std::string temp = Files::TempPathFor(path);
    // O_EXCL refuses a name that already exists, so two writers can't share one temporary file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    // A write may take fewer bytes than asked, so `done` moves on by what was accepted; size 0
    // skips the loop and leaves an empty file.
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Error("Cannot write " + path + ": " + std::strerror(errno));
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data reaches the kernel before the rename; no fsync, so the frame never waits on the
    // disk. A process crash cannot tear the file; ext4 also orders a rename over an old file.
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot write " + path + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    Storage::Persist();
    return true;
}

}  // namespace

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Files::CreateFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code probe;
    // The outcome is judged by what is there now: a folder that already existed counts as success,
    // a plain file of that name does not.
    if (fs::is_directory(path, probe)) return true;
    Log::Error("Cannot create folder " + path + ": " + (ec ? ec : probe).message());
    return false;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::string out;
    if (!ReadAll(path, out)) return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    std::string out;
    if (!ReadAll(path, out)) return std::nullopt;
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

bool Files::WriteText(const std::string& path, std::string_view text) {
    return WriteAll(path, text.data(), text.size());
}

bool Files::WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WriteAll(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Deleting something that isn't there sets no error and so returns true; a folder goes only if it
// is empty.
bool Files::Delete(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return !ec;
}

// The name stays in the target's folder, which keeps the rename within one directory. The process
// id separates processes and the counter separates calls: the first call in process 812 turns
// "a.txt" into "a.txt.tmp-812-0".
std::string Files::TempPathFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// For "a.txt.tmp-812-0", `at` is 5, `rest` is "812-0", and both sides of the dash must be digits.
// A name with nothing before ".tmp-" is refused.
bool Files::IsTempName(std::string_view name) {
    const size_t at = name.rfind(".tmp-");
    if (at == std::string_view::npos || at == 0) return false;
    std::string_view rest = name.substr(at + 5);
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return false;
    auto digits = [](std::string_view s) {
        return !s.empty() && s.size() <= 20 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

int Files::RemoveStaleTemps(const std::string& folder,
                            const std::function<bool(std::string_view)>& ownFile) {
    int removed = 0;
    std::error_code ec;
    // Only the folder itself: the game writes nothing below it, and a data folder given on the
    // command line may be a home folder full of the user's own files.
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        // `ownFile` gets the name without its suffix and decides whether the target is one of
        // ours. symlink_status doesn't follow links, so a link is skipped.
        if (!IsTempName(name) || !ownFile(std::string_view(name).substr(0, name.rfind(".tmp-"))) ||
            it->symlink_status(fileEc).type() != fs::file_type::regular)
            continue;
        if (fs::remove(it->path(), fileEc))
            ++removed;
        else if (fileEc)
            Log::Warning("Cannot remove the stale temporary file " + it->path().string() + ": " +
                         fileEc.message());
    }
    if (removed > 0)
        Log::Info("Removed " + std::to_string(removed) + " stale temporary file" +
                  (removed == 1 ? "" : "s") + " from " + folder);
    return removed;
}

std::string Files::SafeJoin(std::string_view base, std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return {};
    fs::path rel{std::string(relative)};
    if (rel.is_absolute() || rel.has_root_name()) return {};
    // Whole components are compared, so "a..b" passes while "a/../b" is refused. Absolute paths
    // are turned away earlier because `/` would let them replace the base.
    for (const auto& part : rel)
        if (part == "..") return {};
    return (fs::path(std::string(base)) / rel).string();
}

}  // namespace engine
