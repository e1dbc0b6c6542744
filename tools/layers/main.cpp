// layercheck [ROOT]: checks that every include of the tree at ROOT (by default the working
// folder) points down the layers of its cmake/layers.txt, and that its README shows that list;
// exits 1 on any finding.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/cli/ToolCli.h"
#include "tools/layers/LayerCheck.h"

namespace {

// Fails only when the file cannot be opened. An empty file gives an empty string and true, because
// the failed insertion marks the string stream, not the file stream.
bool Read(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Checks the include graph of a source tree against the layers its cmake/layers.txt "
        "lists, and that its README shows that list."};
    tools::SetUp(app, "layercheck");
    std::string rootText = ".";
    app.add_option("root", rootText, "the tree's root folder, where cmake/layers.txt is")
        ->capture_default_str();
    app.footer(
        "Exit status: 0 without findings, 1 with any, 2 for a refused argument or a tree "
        "whose layer list or README cannot be read.");
    // A value here means the run ends now with that status; without one the options are set and
    // the check goes on.
    if (auto code = tools::Parse(app, argc, argv)) return *code;
    const std::filesystem::path root = rootText;
    std::string list, readme;
    // Failures up to the parsed list exit with 2 and a message on stderr, so a script can tell a
    // check that could not run from one that found something.
    if (!Read(root / "cmake" / "layers.txt", list)) {
        std::cerr << "layercheck: cannot read " << (root / "cmake" / "layers.txt").string() << "\n";
        return 2;
    }
    if (!Read(root / "README.md", readme)) {
        std::cerr << "layercheck: cannot read " << (root / "README.md").string() << "\n";
        return 2;
    }
    layers::Layout layout;
    std::string error;
    // Check ranks folders by this layout, so a list that was refused must not reach it.
    if (!layers::ReadLayout(list, layout, error)) {
        std::cerr << "layercheck: cmake/layers.txt: " << error << "\n";
        return 2;
    }
    const layers::Report report = layers::Check(root, layout, readme);
    for (const layers::Finding& f : report.findings) std::cout << layers::Format(f) << "\n";
    std::cout << report.files << " files, " << report.includes << " includes, "
              << layout.layers.size() << " layers: " << report.findings.size() << " findings\n";
    // The summary line is printed in either case; only the findings decide the status.
    return report.findings.empty() ? 0 : 1;
}
