#pragma once
// The promo catalogue the server hands out: read from a file, with every entry's video address
// pointing at this server. Edits to the file are picked up; an edit that breaks it is logged and
// the last good catalogue stays.
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tbserver {

// The path below the server's address where promo videos are served.
constexpr const char* kVideoPath = "/promo/videos/";

// A file name that can be served from the video folder: letters, digits, ".", "-" and "_", not
// starting with a dot, at most 128 bytes.
bool IsServableName(const std::string& name);

class PromoCatalogue {
public:
    // False, with the reason, when the file is missing or not a catalogue.
    bool Load(const std::string& path, std::string& error);
    // The catalogue text with each "videoUrl" replaced by base + kVideoPath + its file name.
    std::string Rewritten(const std::string& base);
    // The video file names the catalogue names.
    std::vector<std::string> VideoNames();

private:
    bool Read(nlohmann::json& out, std::string& error) const;
    void RefreshLocked();

    std::mutex _mutex;
    std::string _path;
    std::filesystem::file_time_type _stamp{};
    nlohmann::json _catalogue;
};

}  // namespace tbserver
