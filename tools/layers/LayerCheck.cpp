/*
 * Checks that the sources under a root folder include one another only in the direction a README
 * layout allows. ReadLayout must succeed first: it turns the README's two code blocks into ordered
 * layers and the folders beside them. Check then ranks the layers, walks the tree, resolves each
 * quoted include to a file and records a finding for a wrong direction, a private header or a file
 * outside the layout. The includes it meets also become edges between folders, which a depth-first
 * search afterwards scans for cycles. Format turns one finding into a line of text.
 */
#include "tools/layers/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace layers {
namespace fs = std::filesystem;
namespace {

bool IsSource(const fs::path& p) {
    const std::string e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".cpp" || e == ".cc";
}

// Build trees and tool folders are not part of the tree: dot folders and the build folders the
// README and .gitignore name.
bool IsSkipped(const std::string& topName) {
    // Applied to names directly under the root. "build-debug" is skipped, while "builder" is not.
    return topName.empty() || topName[0] == '.' || topName == "out" || topName == "build" ||
           topName.rfind("build-", 0) == 0;
}

bool Under(const std::string& path, const std::string& folder) {
    // The slash test keeps a folder from matching a longer name: "a/bc/x.h" is not under "a/b".
    // The folder's own path does not count as under it either.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The layer (or the folder beside them) a root-relative path lies in: the longest match.
std::string FolderOf(const std::string& path, const std::vector<std::string>& folders) {
    // With "a" and "a/b" both listed, "a/b/x.h" belongs to "a/b". An empty result means that no
    // listed folder holds the path.
    std::string best;
    for (const std::string& f : folders)
        if (Under(path, f) && f.size() > best.size()) best = f;
    return best;
}

// The public headers a folder's CMakeLists.txt lists after HEADERS, as paths from the root; no
// value when the folder declares none (no CMakeLists.txt, or no library in it).
std::optional<std::set<std::string>> PublicHeaders(const fs::path& root,
                                                   const std::string& folder) {
    std::ifstream in(root / folder / "CMakeLists.txt");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream words(text.str());
    std::optional<std::set<std::string>> out;
    std::string word;
    bool listing = false;
    while (words >> word) {
        // Words are split at white space, so the keyword may stand alone or be stuck to an opening
        // bracket.
        if (word == "HEADERS" || word.rfind("(HEADERS", 0) == 0) {
            listing = true;
            // Creates the set even if no header follows. An empty set makes the folder's headers
            // private to others, while no value switches that check off.
            if (!out) out.emplace();
            continue;
        }
        if (!listing) continue;
        // Handles a last header written against the bracket: "B.h)" loses the bracket, is added as
        // folder/B.h and then ends the list.
        const bool closes = !word.empty() && word.back() == ')';
        if (closes) word.pop_back();
        // The first word that does not end in .h, such as another keyword, closes the list; a
        // later HEADERS opens it again.
        if (word.size() > 2 && word.compare(word.size() - 2, 2, ".h") == 0)
            out->insert(folder + "/" + word);
        else
            listing = false;
        if (closes) listing = false;
    }
    return out;
}

}  // namespace

// Clears the result first. On false, error says why, and out may hold the part read so far, so
// callers should not use it.
bool ReadLayout(const std::string& readme, Layout& out, std::string& error) {
    out = {};
    std::istringstream in(readme);
    std::string line;
    bool inSection = false, inBlock = false;
    // Number of code blocks closed so far in the section: 0 while reading the layers, 1 while
    // reading the folders beside them.
    int block = 0;
    std::string parent;
    // Captures the indentation and one folder name, which must be followed by a slash and then by
    // white space or the end of the line. Lines of another form, such as "a/b/", are passed over.
    const std::regex entry(R"(^( *)([A-Za-z0-9_.-]+)/(\s.*)?$)");
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        // The next heading of this level ends the section. Inside a code block such a line is not
        // treated as a heading.
        if (!inBlock && line.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = line == "## Layout";
            continue;
        }
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            if (!inBlock && ++block == 2) break;
            continue;
        }
        if (!inBlock) continue;
        std::smatch m;
        if (!std::regex_match(line, m, entry)) continue;
        std::string name = m[2].str();
        if (block == 0) {
            // Any indentation makes a name a child of the last unindented one: "a/" followed by "
            // b/" yields the layers "a" and "a/b", in that order.
            if (m[1].length() == 0) {
                parent = name;
            } else if (parent.empty()) {
                error = "layout: subfolder " + name + "/ has no folder above it";
                return false;
            } else {
                name = parent + "/" + name;
            }
        } else if (m[1].length() != 0) {
            continue;
        }
        // One set serves both blocks, so a folder cannot be a layer and stand beside the layers as
        // well.
        if (!seen.insert(name).second) {
            error = "layout: " + name + "/ is listed twice";
            return false;
        }
        (block == 0 ? out.layers : out.beside).push_back(name);
    }
    if (!inSection) {
        error = "no \"## Layout\" section";
        return false;
    }
    if (out.layers.empty()) {
        error = "the layout section lists no layers";
        return false;
    }
    // Only closed blocks are counted, so a second block without its closing fence is refused too.
    if (block < 2) {
        error = "the layout section needs two code blocks: the layers, and the folders beside them";
        return false;
    }
    return true;
}

Report Check(const fs::path& root, const Layout& layout) {
    Report report;
    // Rank 0 is the bottom layer. A folder with subfolders ranks above all of them.
    std::map<std::string, int> rank;
    const int n = static_cast<int>(layout.layers.size());
    // The README lists the top layer first: with three layers the ranks are 2, 1 and 0.
    for (int i = 0; i < n; ++i) rank[layout.layers[static_cast<size_t>(i)]] = n - 1 - i;
    std::map<std::string, std::optional<std::set<std::string>>> publicHeaders;
    for (const std::string& f : layout.layers) publicHeaders[f] = PublicHeaders(root, f);
    std::vector<std::string> all = layout.layers;
    all.insert(all.end(), layout.beside.begin(), layout.beside.end());

    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         it != end; it.increment(ec)) {
        if (ec) break;
        const std::string rel = fs::relative(it->path(), root, ec).generic_string();
        // Only folders directly under the root are tested, so a deeper folder named "build" is
        // still searched.
        if (it.depth() == 0 && it->is_directory() && IsSkipped(rel)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsSource(it->path())) files.push_back(rel);
    }
    // Directory order is not fixed. Sorting makes the findings, and the first site kept for an
    // edge, the same from run to run.
    std::sort(files.begin(), files.end());

    // Matches quoted includes only; those in angle brackets are ignored.
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::map<std::string, std::map<std::string, std::string>> edges;  // from -> to -> first site
    for (const std::string& file : files) {
        const std::string from = FolderOf(file, all);
        if (from.empty()) {
            report.findings.push_back(
                {file, 0, "lies in no folder of the README's layout; list its folder there"});
            continue;
        }
        if (!rank.count(from)) continue;  // beside the layers
        ++report.files;
        std::ifstream in(root / file);
        std::string text;
        int lineNo = 0;
        while (std::getline(in, text)) {
            ++lineNo;
            std::smatch m;
            if (!std::regex_search(text, m, include)) continue;
            const std::string name = m[1].str();
            // As the compiler looks: beside the including file, then from the root.
            std::string target;
            const fs::path besideIt = (root / file).parent_path() / name;
            // Both branches normalise the path, so a name containing "../" becomes a plain path
            // from the root that FolderOf and the header sets can match.
            if (fs::is_regular_file(besideIt, ec))
                target = fs::relative(besideIt, root, ec).lexically_normal().generic_string();
            else if (fs::is_regular_file(root / name, ec))
                target = fs::path(name).lexically_normal().generic_string();
            else
                continue;  // not one of ours (generated, or a library's)
            ++report.includes;
            const std::string to = FolderOf(target, all);
            const std::string site = file + ":" + std::to_string(lineNo);
            if (to.empty() || !rank.count(to)) {
                report.findings.push_back({file, lineNo,
                                           "#include \"" + name +
                                               "\": " + (to.empty() ? target : to + "/") +
                                               " is not a layer; sources include only layers"});
                continue;
            }
            // Includes within one folder are free, and leaving them out keeps a folder from
            // showing up as a cycle with itself.
            if (to == from) continue;
            // emplace keeps the first site for a pair of folders. The edge is stored before the
            // rank test because the cycle search needs the includes that point upwards.
            edges[from].emplace(to, site);
            // An include that points up gets this finding alone; whether the header is public is
            // asked only when the direction is allowed.
            if (rank.at(to) > rank.at(from))
                report.findings.push_back({file, lineNo,
                                           "#include \"" + name + "\": " + from +
                                               "/ may not include " + to + "/, a " +
                                               "higher layer"});
            else if (const auto& pub = publicHeaders.at(to); pub && !pub->count(target))
                report.findings.push_back(
                    {file, lineNo,
                     "#include \"" + name + "\": " + target + " is private to " + to +
                         "/; list it in the HEADERS of " + to + "/CMakeLists.txt"});
        }
    }

    // Every cycle also shows as an include pointing up; naming the loop says what to cut.
    std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<std::string> path;
    std::set<std::string> reported;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        state[f] = 1;
        path.push_back(f);
        // edges[f] may add an empty entry while an outer loop is still walking the map. That is
        // fine for std::map, whose iterators and references survive insertion.
        for (const auto& [to, site] : edges[f]) {
            // A folder still on the current path has been reached again, so the stretch from it to
            // the end of the path is a loop.
            if (state[to] == 1) {
                auto start = std::find(path.begin(), path.end(), to);
                std::vector<std::string> loop(start, path.end());
                // Starts the loop at its smallest name, so the same loop found from another folder
                // gives the same text and is reported once: b, c, a becomes "a/ -> b/ -> c/ ->
                // a/".
                std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
                std::string text;
                for (const std::string& s : loop) text += s + "/ -> ";
                text += loop.front() + "/";
                if (reported.insert(text).second)
                    report.findings.push_back({"", 0, "cycle between folders: " + text});
            } else if (state[to] == 0) {
                visit(to);
            }
        }
        path.pop_back();
        // A finished folder is not walked again, which keeps the search from repeating shared
        // branches.
        state[f] = 2;
    };
    for (const auto& [from, _] : edges)
        if (state[from] == 0) visit(from);
    return report;
}

// Gives "path:12: message", or "path: message" when the line is 0; a finding without a file, such
// as a cycle, is the message alone.
std::string Format(const Finding& f) {
    if (f.file.empty()) return f.message;
    return f.file + (f.line ? ":" + std::to_string(f.line) : std::string()) + ": " + f.message;
}

}  // namespace layers
