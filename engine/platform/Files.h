#pragma once
// Whole-file reads and writes. A write goes to a temporary file beside the target and is renamed
// over it, so a crash leaves either the old file or the new one, never half of one.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    static bool Exists(const std::string& path);
    static bool IsFolder(const std::string& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool CreateFolder(const std::string& path);

    // Empty optional when the file is missing or unreadable (the reason is logged unless the
    // file is simply absent).
    static std::optional<std::string> ReadText(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);

    // Replaces the file's content; false (logged, the old file untouched) on failure.
    static bool WriteText(const std::string& path, std::string_view text);
    static bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes);

    static bool Delete(const std::string& path);

    // A fresh temporary name beside path, as a whole-file write uses ("NAME.tmp-PID-N").
    static std::string TempPathFor(const std::string& path);
    // Whether a file name is one of the temporary names a write uses.
    static bool IsTempName(std::string_view fileName);
    // Removes the temporaries that killed writes of ownFile's files left in folder itself (not
    // below it): ownFile answers whether a target file name is one the caller writes there. The
    // caller makes sure that no write of its own is running there. Returns how many went.
    static int RemoveStaleTemps(const std::string& folder,
                                const std::function<bool(std::string_view)>& ownFile);

    // base + "/" + relative when relative stays inside base (no absolute path, no "..", no NUL);
    // empty otherwise. For names that come from outside (catalogue ids, resource paths).
    static std::string SafeJoin(std::string_view base, std::string_view relative);
};

}  // namespace engine
