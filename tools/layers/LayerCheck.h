#pragma once
// The layer check: reads the layer order from the README's layout section and the include graph
// of the tree (every #include "..." of the sources and headers, tests aside), and reports every
// include that points up a layer, every cycle between folders, every include of a header another
// folder keeps private (not in the HEADERS of its CMakeLists.txt) and every source file outside
// the layers.
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

struct Layout {
    // From the top layer down, as the README draws them; an engine subfolder reads
    // "engine/render" and ranks inside its parent's place.
    std::vector<std::string> layers;
    // Folders beside the layers (data, tests, scripts): not checked.
    std::vector<std::string> beside;
};

// The first code block of the "## Layout" section lists the layers, top down ("name/" at the
// start of a line, a subfolder indented under its parent); the second lists the folders beside
// them. False with a reason when the section or a block is missing or names a folder twice.
bool ReadLayout(const std::string& readme, Layout& out, std::string& error);

struct Finding {
    std::string file;  // root-relative; empty for a cycle
    int line = 0;
    std::string message;
};

struct Report {
    std::vector<Finding> findings;
    int files = 0;
    int includes = 0;
};

Report Check(const std::filesystem::path& root, const Layout& layout);

std::string Format(const Finding& f);

}  // namespace layers
