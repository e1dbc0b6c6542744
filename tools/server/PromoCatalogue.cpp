/*
 * Keeps the last valid catalogue in memory and produces a copy with local video addresses on
 * request. Load and RefreshLocked both parse into a separate value through Read and replace
 * _catalogue only if that succeeds. Rewritten checks the file's time first, so a change is noticed
 * when the catalogue is next asked for. One mutex covers the path, the stamp and the catalogue.
 */
#include "tools/server/PromoCatalogue.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "tools/server/ServerLog.h"

namespace tbserver {
namespace {

using nlohmann::json;

// The last path segment of a video address, without query or fragment.
std::string FileNameOf(const std::string& url) {
    // The query goes first, since it may hold a slash: "a/clip.mp4?from=x/y" becomes "a/clip.mp4"
    // and then "clip.mp4". An address ending in "/" gives an empty name, which IsServableName
    // refuses.
    std::string s = url.substr(0, url.find_first_of("?#"));
    std::size_t slash = s.find_last_of('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Every promo entry: language keys hold containers of groups, groups containers of entries.
void ForEachEntry(json& catalogue, const std::function<void(json&)>& visit) {
    for (auto& [language, groups] : catalogue.items()) {
        // Groups may be arrays or objects, as iterating either yields its values. Anything else is
        // skipped, not treated as an error.
        if (!groups.is_structured()) continue;
        for (auto& group : groups) {
            if (!group.is_structured()) continue;
            for (auto& entry : group)
                if (entry.is_object()) visit(entry);
        }
    }
}

}  // namespace

bool IsServableName(const std::string& name) {
    // With no slash allowed and no leading dot, a name cannot be ".." or lead to another folder.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool PromoCatalogue::Read(json& out, std::string& error) const {
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        error = "cannot read " + _path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off, so broken JSON comes back as a discarded value.
    out = json::parse(text.str(), nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = _path + " is not a catalogue: its top level must be a JSON object";
        return false;
    }
    bool named = true;
    std::string bad;
    ForEachEntry(out, [&](json& entry) {
        auto it = entry.find("videoUrl");
        // An entry without a video address is accepted; one whose address is not a string is
        // refused.
        if (it == entry.end()) return;
        if (!it->is_string() || !IsServableName(FileNameOf(it->get<std::string>()))) {
            named = false;
            bad = it->dump();
        }
    });
    if (!named) {
        error = _path + ": the video address " + EscapeForLog(bad) +
                " does not end in a file name that can be served";
        return false;
    }
    return true;
}

bool PromoCatalogue::Load(const std::string& path, std::string& error) {
    std::lock_guard lock(_mutex);
    // Set before Read, which takes the file to open from _path.
    _path = path;
    json read;
    if (!Read(read, error)) return false;
    _catalogue = std::move(read);
    std::error_code ec;
    _stamp = std::filesystem::last_write_time(_path, ec);
    return true;
}

// The caller must hold _mutex, which is not recursive.
void PromoCatalogue::RefreshLocked() {
    std::error_code ec;
    auto stamp = std::filesystem::last_write_time(_path, ec);
    // If the time cannot be read, for instance while the file is being replaced, the current
    // catalogue stays in use.
    if (ec || stamp == _stamp) return;
    // Stored before the read, so a broken edit is logged once and not on each request until the
    // file changes again.
    _stamp = stamp;
    json read;
    std::string error;
    if (!Read(read, error)) {
        ServerLog::Warning("The changed promo catalogue is not used: " + error);
        return;
    }
    _catalogue = std::move(read);
    ServerLog::Info("Promo catalogue reloaded from " + EscapeForLog(_path));
}

std::string PromoCatalogue::Rewritten(const std::string& base) {
    std::lock_guard lock(_mutex);
    RefreshLocked();
    // Rewriting a copy keeps the original addresses, so each call can use a different base.
    json copy = _catalogue;
    ForEachEntry(copy, [&](json& entry) {
        auto it = entry.find("videoUrl");
        if (it != entry.end() && it->is_string())
            *it = base + kVideoPath + FileNameOf(it->get<std::string>());
    });
    // Compact output; invalid UTF-8 is replaced, where the default handler would throw.
    return copy.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Uses the catalogue as last loaded, without looking at the file. A video named by two entries is
// listed twice.
std::vector<std::string> PromoCatalogue::VideoNames() {
    std::lock_guard lock(_mutex);
    std::vector<std::string> names;
    ForEachEntry(_catalogue, [&](json& entry) {
        auto it = entry.find("videoUrl");
        if (it != entry.end() && it->is_string())
            names.push_back(FileNameOf(it->get<std::string>()));
    });
    return names;
}

}  // namespace tbserver
