#pragma once
// The layer check: reads the layer order from cmake/layers.txt (the list CMake builds the folders
// from) and the include graph of the tree (every #include "..." of every file under a layer), and
// reports every include that points up a layer or across to a folder beside its own, every
// include written with "..", every include of a header another folder keeps private (not in the
// HEADERS of its CMakeLists.txt), every layer without a CMakeLists.txt, every source file outside
// the layers and a README layout section that shows the list otherwise. One fault is one finding.
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

struct Layout {
    // From the top layer down; the folders of one layer sit side by side. An engine subfolder
    // reads "engine/render" and ranks inside its parent's place.
    std::vector<std::vector<std::string>> layers;
    // Folders beside the layers (data, tests, scripts): not checked.
    std::vector<std::string> beside;
    // The entry lines as written (name and description), for the README to show: the layers,
    // then the folders beside them.
    std::vector<std::string> layerLines, besideLines;
};

// The layer list: one line per layer, "name/" (several for folders side by side) and a
// description, a subfolder indented under its parent; then "beside:" and the folders beside the
// layers. "#" starts a comment line. False with a reason when a line cannot be read, a folder is
// named twice, a subfolder has no folder above it or there are no layers.
bool ReadLayout(const std::string& text, Layout& out, std::string& error);

struct Finding {
    std::string file;  // root-relative; the folder for a folder's finding
    int line = 0;
    std::string message;
};

struct Report {
    std::vector<Finding> findings;
    int files = 0;
    int includes = 0;
};

// readme: the README's text, whose "## Layout" section shows the list in two code blocks (the
// layers, the folders beside them); empty to leave the README out.
Report Check(const std::filesystem::path& root, const Layout& layout, const std::string& readme);

std::string Format(const Finding& f);

}  // namespace layers
