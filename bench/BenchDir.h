#pragma once
// A fresh folder on the disk of TMPDIR (or /tmp), as a real data folder would be, removed with
// everything in it at the end.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

struct BenchDir {
    std::string path;
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tb-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : ".";
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
};
