/*
 * Turns the layer list into a ranking of folders and holds the tree's quoted includes against it.
 * ReadLayout parses the list into a Layout, which Check needs complete, so a caller stops when
 * ReadLayout returns false. Check first ranks the folders and gathers each layer's public headers,
 * then compares the README, and last walks the tree and resolves includes file by file. Folders
 * and files are compared as root-relative strings with forward slashes, and FolderOf maps a file
 * to its folder by the longest match. Faults in the tree are gathered as findings rather than
 * ending the run, and Format turns one into a line of text.
 */
#include "tools/layers/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace layers {
namespace fs = std::filesystem;
namespace {

// C and C++ sources and headers, templates' inline parts included: a file of these outside the
// layers is a finding.
bool IsSource(const fs::path& p) {
    // The comparison is exact and case-sensitive, and each entry keeps its leading dot, as
    // extension() returns it.
    static const std::set<std::string> kinds = {".h",   ".hh", ".hpp", ".hxx", ".inl", ".ipp",
                                                ".tpp", ".c",  ".cc",  ".cpp", ".cxx"};
    return kinds.count(p.extension().string()) > 0;
}

// Build trees and tool folders are not part of the tree: dot folders and the build folders the
// README and .gitignore name.
bool IsSkipped(const std::string& topName) {
    // Check asks this only for folders directly under the root, so a folder named build deeper
    // down is still walked. The last test is a prefix test: "build-debug" is skipped, "builder" is
    // not.
    return topName.empty() || topName[0] == '.' || topName == "out" || topName == "build" ||
           topName.rfind("build-", 0) == 0;
}

// The slash after the prefix keeps sibling names apart: "engine/Log.h" lies under "engine",
// "engineering/Log.h" does not. A folder does not lie under itself.
bool Under(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The layer (or the folder beside them) a root-relative path lies in: the longest match.
std::string FolderOf(const std::string& path, const std::vector<std::string>& folders) {
    // With "engine" and "engine/render" both listed, "engine/render/Mesh.h" matches both and goes
    // to "engine/render". The result stays empty for a file directly in the root or in an unlisted
    // folder, and callers test for that.
    std::string best;
    for (const std::string& f : folders)
        if (Under(path, f) && f.size() > best.size()) best = f;
    return best;
}

// The public headers a folder's CMakeLists.txt lists after HEADERS, as paths from the root; no
// value when it declares no library with headers.
std::optional<std::set<std::string>> PublicHeaders(const fs::path& root,
                                                   const std::string& folder) {
    std::ifstream in(root / folder / "CMakeLists.txt");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream words(text.str());
    // No value and an empty set mean different things to Check: without a value the folder's
    // headers are not checked for privacy, while an empty set, from a HEADERS with nothing after
    // it, makes every one of them private.
    std::optional<std::set<std::string>> out;
    std::string word;
    bool listing = false;
    while (words >> word) {
        if (word == "HEADERS" || word.rfind("(HEADERS", 0) == 0) {
            listing = true;
            if (!out) out.emplace();
            continue;
        }
        // A small word scanner, not a CMake parser. In "(render HEADERS Mesh.h Scene.h SOURCES
        // Mesh.cpp)" for folder "engine/render", HEADERS starts the list, two words are stored as
        // "engine/render/Mesh.h" and "engine/render/Scene.h", and SOURCES ends it because it lacks
        // the .h ending.
        if (!listing) continue;
        const bool closes = !word.empty() && word.back() == ')';
        // The bracket may be glued to the last header, as in "Scene.h)". It has to come off before
        // the ending is tested, and the list closes only after that header is stored.
        if (closes) word.pop_back();
        if (word.size() > 2 && word.compare(word.size() - 2, 2, ".h") == 0)
            out->insert(folder + "/" + word);
        else
            listing = false;
        if (closes) listing = false;
    }
    return out;
}

// The whole file as text; nothing for a file that holds a NUL byte near its start (a picture, a
// video), which includes nothing.
std::optional<std::string> TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // Without a NUL, find returns npos, the largest size_t, so the test fails and the text is
    // kept. A first NUL at byte 5000 also still counts as text.
    if (s.find('\0') < 4096) return std::nullopt;
    return s;
}

// Looks at whole path parts, so "../A.h" and "a/../B.h" match while "a..b.h" does not.
bool HasDotDot(const std::string& include) {
    std::istringstream parts(include);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..") return true;
    return false;
}

// The two code blocks of the README's "## Layout" section, line by line.
bool ReadmeBlocks(const std::string& readme, std::vector<std::string>& layerLines,
                  std::vector<std::string>& besideLines) {
    std::istringstream in(readme);
    std::string line;
    bool inSection = false, inBlock = false;
    int block = 0;
    while (std::getline(in, line)) {
        // Inside a block a line starting with "## " is content, not a heading. A "### " heading
        // does not match the prefix, so subsections stay within the section.
        if (!inBlock && line.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = line == "## Layout";
            continue;
        }
        if (!inSection) continue;
        // A prefix test, so an opening fence may name a language. The block counter rises only on
        // a closing fence: it is 0 while the first block's lines are stored and 1 during the
        // second, and a second block left open makes the function return false.
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            if (!inBlock && ++block == 2) break;
            continue;
        }
        if (inBlock) (block == 0 ? layerLines : besideLines).push_back(line);
    }
    return block == 2;
}

}  // namespace

bool ReadLayout(const std::string& text, Layout& out, std::string& error) {
    out = {};
    std::istringstream in(text);
    std::string line;
    bool beside = false;
    std::string parent;
    std::set<std::string> seen;
    // Matches one "name/" at the start of the text, followed by spaces or the end. The loop below
    // strips one match at a time: "ui/ audio/ screens and sound" gives ui and audio, then stops at
    // "screens", which has no slash. "engine/render/" gives nothing, since the first slash is
    // followed by a letter; a subfolder needs its own indented line.
    const std::regex name(R"(^([A-Za-z0-9_.-]+)/(?:\s+|$))");
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        // A one-way switch: there is no line that leads back to the layers. The line itself is not
        // stored, so the README's second block must not show it.
        if (line == "beside:") {
            beside = true;
            continue;
        }
        const size_t indent = line.find_first_not_of(' ');
        std::string rest = line.substr(indent);
        std::vector<std::string> folders;
        std::smatch m;
        while (std::regex_search(rest, m, name)) {
            folders.push_back(m[1].str());
            rest = m.suffix().str();
        }
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (folders.empty()) {
            error = where + "expected a folder (\"name/\") at the start";
            return false;
        }
        if (beside && (indent > 0 || folders.size() > 1)) {
            error = where + "a folder beside the layers stands alone and unindented";
            return false;
        }
        if (indent > 0 && parent.empty()) {
            error = where + "subfolder " + folders.front() + "/ has no folder above it";
            return false;
        }
        // An unindented folder becomes the parent of the indented lines after it; of several on
        // one line, the last does. How deep the indent is does not matter: every subfolder hangs
        // directly under that parent. The set holds full paths and covers both parts of the list,
        // so two parents may each have a "util", but a layer cannot also stand beside the layers.
        for (std::string& f : folders) {
            if (indent == 0)
                parent = f;
            else
                f = parent + "/" + f;
            if (!seen.insert(f).second) {
                error = where + f + "/ is listed twice";
                return false;
            }
        }
        if (beside) {
            out.beside.push_back(folders.front());
            out.besideLines.push_back(line);
        } else {
            out.layers.push_back(folders);
            out.layerLines.push_back(line);
        }
    }
    if (out.layers.empty()) {
        error = "the list names no layers";
        return false;
    }
    return true;
}

Report Check(const fs::path& root, const Layout& layout, const std::string& readme) {
    Report report;
    // Rank 0 is the bottom layer; folders side by side share one. A folder with subfolders ranks
    // above all of them.
    std::map<std::string, int> rank;
    const int n = static_cast<int>(layout.layers.size());
    std::vector<std::string> layerFolders;
    for (int i = 0; i < n; ++i)
        for (const std::string& f : layout.layers[static_cast<size_t>(i)]) {
            // With four lines in the list, the first gets 4 - 1 - 0 = 3 and the last 4 - 1 - 3 =
            // 0. A parent stands above its subfolders in the list, so "engine" may include
            // "engine/render" but not the other way round.
            rank[f] = n - 1 - i;
            layerFolders.push_back(f);
        }
    std::map<std::string, std::optional<std::set<std::string>>> publicHeaders;
    std::error_code ec;
    for (const std::string& f : layerFolders) {
        if (!fs::is_regular_file(root / f / "CMakeLists.txt", ec))
            report.findings.push_back(
                {f + "/", 0, "a layer without a CMakeLists.txt; each layer is one build target"});
        // Each layer folder gets an entry, even one without a CMakeLists.txt, so the at() lookup
        // further down always finds its key.
        publicHeaders[f] = PublicHeaders(root, f);
    }
    // Files are matched against both kinds of folder; whether the match has a rank then tells a
    // layer from a folder beside the layers.
    std::vector<std::string> all = layerFolders;
    all.insert(all.end(), layout.beside.begin(), layout.beside.end());

    if (!readme.empty()) {
        // The comparison is exact, spaces and order included. The layout keeps neither comments
        // nor empty lines, so an extra empty line in a README block is a difference too.
        std::vector<std::string> shownLayers, shownBeside;
        if (!ReadmeBlocks(readme, shownLayers, shownBeside))
            report.findings.push_back(
                {"README.md", 0,
                 "no \"## Layout\" section with two code blocks: the layers, and the folders "
                 "beside them"});
        else if (shownLayers != layout.layerLines || shownBeside != layout.besideLines)
            report.findings.push_back(
                {"README.md", 0,
                 "the layout section shows the layers otherwise than cmake/layers.txt; copy the "
                 "list's entry lines into its two code blocks"});
    }

    std::vector<std::string> files;
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         it != end; it.increment(ec)) {
        if (ec) break;
        const std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (it.depth() == 0 && it->is_directory() && IsSkipped(rel)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(rel);
    }
    // Directory iteration has no defined order; sorting gives the findings the same order on every
    // run.
    std::sort(files.begin(), files.end());

    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const std::string& file : files) {
        const std::string from = FolderOf(file, all);
        if (from.empty()) {
            if (IsSource(file))
                report.findings.push_back(
                    {file, 0, "lies in no folder of cmake/layers.txt; list its folder there"});
            continue;
        }
        if (!rank.count(from)) continue;  // beside the layers
        const std::optional<std::string> body = TextOf(root / file);
        if (!body) continue;
        // Counts every text file under a layer, a CMakeLists.txt included, not only the sources.
        ++report.files;
        std::istringstream in(*body);
        std::string text;
        int lineNo = 0;
        while (std::getline(in, text)) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(text, m, include)) continue;
            const std::string name = m[1].str();
            if (HasDotDot(name)) {
                // Reported without looking the header up, and the loop moves on, so such an
                // include cannot give a second finding about layers.
                ++report.includes;
                report.findings.push_back(
                    {file, lineNo,
                     "#include \"" + name +
                         "\": a path with \"..\"; name the header from the root "
                         "(\"folder/Header.h\")"});
                continue;
            }
            // As the compiler looks: beside the including file, then from the root.
            std::string target;
            // For "Mesh.h" in engine/render/Scene.cpp this tries engine/render/Mesh.h first. Both
            // branches leave a normalized root-relative path, the form that FolderOf and the
            // public header sets use.
            const fs::path besideIt = (root / file).parent_path() / name;
            if (fs::is_regular_file(besideIt, ec))
                target = fs::relative(besideIt, root, ec).lexically_normal().generic_string();
            else if (fs::is_regular_file(root / name, ec))
                target = fs::path(name).lexically_normal().generic_string();
            else
                continue;  // not one of ours (generated, or a library's)
            ++report.includes;
            const std::string to = FolderOf(target, all);
            if (to.empty() || !rank.count(to)) {
                report.findings.push_back({file, lineNo,
                                           "#include \"" + name +
                                               "\": " + (to.empty() ? target : to + "/") +
                                               " is not a layer; sources include only layers"});
                continue;
            }
            // A folder may use its own private headers. Past this point the branches exclude each
            // other, so an include gives at most one finding, and privacy is looked at only when
            // the direction is allowed.
            if (to == from) continue;
            if (rank.at(to) > rank.at(from))
                report.findings.push_back({file, lineNo,
                                           "#include \"" + name + "\": " + from +
                                               "/ may not include " + to + "/, a higher layer"});
            else if (rank.at(to) == rank.at(from))
                report.findings.push_back({file, lineNo,
                                           "#include \"" + name + "\": " + from + "/ and " + to +
                                               "/ sit side by side; neither may include the "
                                               "other"});
            else if (const auto& pub = publicHeaders.at(to); pub && !pub->count(target))
                report.findings.push_back(
                    {file, lineNo,
                     "#include \"" + name + "\": " + target + " is private to " + to +
                         "/; list it in the HEADERS of " + to + "/CMakeLists.txt"});
        }
    }
    return report;
}

std::string Format(const Finding& f) {
    return f.file + (f.line ? ":" + std::to_string(f.line) : std::string()) + ": " + f.message;
}

}  // namespace layers
