#pragma once
// Whole-file reads and writes. A write goes to a temporary file beside the target and is renamed
// over it, so a crash leaves either the old file or the new one, never half of one.
#include <cstdint>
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

    // Whether a file name is one of the temporary names a write uses ("NAME.tmp-PID-N").
    static bool IsTempName(std::string_view fileName);
    // Removes the temporary files a killed write left anywhere under folder; the caller makes
    // sure that no write of its own is running there. Returns how many went.
    static int RemoveStaleTemps(const std::string& folder);

    // base + "/" + relative when relative stays inside base (no absolute path, no "..", no NUL);
    // empty otherwise. For names that come from outside (catalogue ids, resource paths).
    static std::string SafeJoin(std::string_view base, std::string_view relative);
};

}  // namespace engine
