// layercheck [ROOT]: checks that every include of the tree at ROOT (by default the working
// folder) points down the layers of its README's layout section; exits 1 on any finding.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/cli/ToolCli.h"
#include "tools/layers/LayerCheck.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Checks the include graph of a source tree against the layers its README's layout "
        "section lists."};
    tools::SetUp(app, "layercheck");
    std::string rootText = ".";
    app.add_option("root", rootText, "the tree's root folder, where its README.md is")
        ->capture_default_str();
    app.footer(
        "Exit status: 0 without findings, 1 with any, 2 for a refused argument or a tree "
        "whose README cannot be read.");
    if (auto code = tools::Parse(app, argc, argv)) return *code;
    const std::filesystem::path root = rootText;
    std::ifstream in(root / "README.md");
    if (!in) {
        std::cerr << "layercheck: cannot read " << (root / "README.md").string() << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    layers::Layout layout;
    std::string error;
    if (!layers::ReadLayout(text.str(), layout, error)) {
        std::cerr << "layercheck: README.md: " << error << "\n";
        return 2;
    }
    const layers::Report report = layers::Check(root, layout);
    for (const layers::Finding& f : report.findings) std::cout << layers::Format(f) << "\n";
    std::cout << report.files << " files, " << report.includes << " includes, "
              << layout.layers.size() << " layers: " << report.findings.size() << " findings\n";
    return report.findings.empty() ? 0 : 1;
}
