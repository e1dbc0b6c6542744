/*
 * Builds small source trees in a temporary folder and compares the layer checker's findings, word
 * for word and in order, with the expected ones. The tree tests share one list, kList: Layers
 * writes the build files that make a tree sound, and a test then adds its sources with Write.
 * Findings runs ReadLayout, Check and Format in that order. Its default README is made from the
 * same entry lines as the list, so the two agree unless a test passes a README of its own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/layers/LayerCheck.h"

namespace {

namespace fs = std::filesystem;

// The entry lines of a list: the top, the middle, two folders side by side, the bottom in two;
// and the folder beside the layers.
const std::string kLayers = R"(top/       the top
mid/       the middle
left/ right/  side by side
low/       the bottom, in two
  a/         upper half
  b/         lower half
)";
const std::string kBeside = "tests/     beside\n";

// The heading, the blank line and "beside:" are not entries, so Readme is given the two groups of
// entry lines and not this whole string.
const std::string kList = "# A tree.\n" + kLayers + "\nbeside:\n" + kBeside;

// A README whose layout section shows these lines.
std::string Readme(const std::string& layers, const std::string& beside) {
    // The layers' block comes first and the block of the folders beside second; the heading after
    // them ends the section.
    return "# A tree\n\n## Layout\n\n```\n" + layers + "```\n\nBeside the layers:\n\n```\n" +
           beside + "```\n\n## After\n";
}

void Write(const tbtest::TempDir& dir, const std::string& rel, const std::string& text) {
    fs::path p = fs::path(dir.path()) / rel;
    fs::create_directories(p.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // later step reads it. Writing to the same path again replaces the old text.
    std::ofstream(p, std::ios::binary) << text;
}

// A tree in which every layer has its CMakeLists.txt (low/b/ shows only B.h).
void Layers(const tbtest::TempDir& dir) {
    for (const char* f : {"top", "mid", "left", "right", "low", "low/a"})
        Write(dir, std::string(f) + "/CMakeLists.txt", "add_executable(x x.cpp)\n");
    // HEADERS names B.h, so other folders may include it. Own.h, which a later test puts in the
    // same folder, is not named and so counts as private.
    Write(dir, "low/b/CMakeLists.txt", "tb_library(b SOURCES B.cpp\n  HEADERS B.h)\n");
    Write(dir, "low/b/B.h", "#pragma once\n");
}

std::vector<std::string> Findings(const tbtest::TempDir& dir,
                                  const std::string& readme = Readme(kLayers, kBeside)) {
    layers::Layout layout;
    std::string error;
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and would not compile
    // in a function that returns a vector.
    EXPECT_TRUE(layers::ReadLayout(kList, layout, error)) << error;
    std::vector<std::string> out;
    // The loop takes the member straight from the call, which keeps a result returned by value
    // alive until the loop ends.
    for (const layers::Finding& f : layers::Check(dir.path(), layout, readme).findings)
        out.push_back(layers::Format(f));
    return out;
}

TEST(LayerCheckTest, ReadsTheLayersTopDownWithFoldersSideBySideSubfoldersAndTheFoldersBeside) {
    layers::Layout layout;
    std::string error;
    ASSERT_TRUE(layers::ReadLayout(kList, layout, error)) << error;
    // The position in this list is the rank: left and right share index 2, and low stands above
    // its own subfolders, with low/a above low/b.
    EXPECT_EQ(layout.layers,
              (std::vector<std::vector<std::string>>{
                  {"top"}, {"mid"}, {"left", "right"}, {"low"}, {"low/a"}, {"low/b"}}));
    EXPECT_EQ(layout.beside, (std::vector<std::string>{"tests"}));
    // One line per entry line of the layers, not per folder: left/ and right/ share a line, and
    // tests/ is not counted.
    EXPECT_EQ(layout.layerLines.size(), 6u);
    EXPECT_EQ(layout.layerLines[2], "left/ right/  side by side");
}

TEST(LayerCheckTest, RefusesAListItCannotRank) {
    struct Case {
        const char* list;
        const char* error;
    } cases[] = {
        {"a/\nb/\na/\n", "line 3: a/ is listed twice"},
        {"a/ b/ a/ x\n", "line 1: a/ is listed twice"},
        {"  a/\n", "line 1: subfolder a/ has no folder above it"},
        {"a/\nnot a folder\n", "line 2: expected a folder"},
        {"a/\nbeside:\n  t/\n", "line 3: a folder beside the layers stands alone"},
        {"# only words\n", "the list names no layers"},
    };
    for (const Case& c : cases) {
        layers::Layout layout;
        std::string error;
        EXPECT_FALSE(layers::ReadLayout(c.list, layout, error)) << c.list;
        // rfind from position 0 tests for a prefix, so the message may go on after the expected
        // words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(LayerCheckTest, ATreeThatIncludesOnlyDownPasses) {
    tbtest::TempDir dir;
    Layers(dir);
    // An include may skip layers on its way down: top reaches low/a directly.
    Write(dir, "top/T.cpp", "#include \"mid/M.h\"\n#include \"low/a/A.h\"\n#include <vector>\n");
    // "Local.h" names no folder and is found beside the file that includes it, in mid/.
    Write(dir, "mid/M.h", "#pragma once\n#include \"left/L.h\"\n#include \"Local.h\"\n");
    Write(dir, "mid/Local.h", "#pragma once\n#include \"right/R.h\"\n");
    Write(dir, "left/L.h", "#pragma once\n#include \"low/b/B.h\"\n");
    Write(dir, "right/R.h", "#pragma once\n");
    // An include that matches no file in the tree is no finding.
    Write(dir, "low/a/A.h", "#include \"low/b/B.h\"\n#include \"generated/NotInTheTree.h\"\n");
    // Beside the layers and in build trees nothing is checked; a binary file includes nothing.
    Write(dir, "tests/T_test.cpp", "#include \"top/T.h\"\n");
    Write(dir, "build/rel/gen.cpp", "#include \"top/T.h\"\n");
    // The length is given because the text starts with NUL bytes, where a plain C string would end
    // and leave the file empty. Two NULs and the 18 characters of the include make 20, so the
    // newline is left out.
    Write(dir, "low/a/clip.bin", std::string("\0\0#include \"top/T.h\"\n", 20));
    EXPECT_EQ(Findings(dir), std::vector<std::string>{});
}

// Each fault alone in an otherwise sound tree: exactly its one finding.
TEST(LayerCheckTest, EachFaultIsOneFinding) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* finding;
    } cases[] = {
        {"an include up a layer, which also closes a loop", "low/b/B.cpp",
         "// why\n  #  include \"low/a/A.h\"\n",
         "low/b/B.cpp:2: #include \"low/a/A.h\": low/b/ may not include low/a/, a higher layer"},
        {"an include across to the folder beside", "left/L.cpp", "#include \"right/R.h\"\n",
         "left/L.cpp:1: #include \"right/R.h\": left/ and right/ sit side by side; neither may "
         "include the other"},
        {"a relative path in an inline part", "mid/Parts.inl", "#include \"../low/b/B.h\"\n",
         "mid/Parts.inl:1: #include \"../low/b/B.h\": a path with \"..\"; name the header from "
         "the root (\"folder/Header.h\")"},
        {"a header another folder keeps private", "top/T.cpp", "#include \"low/b/Own.h\"\n",
         "top/T.cpp:1: #include \"low/b/Own.h\": low/b/Own.h is private to low/b/; list it in "
         "the HEADERS of low/b/CMakeLists.txt"},
        {"an include of a folder beside the layers", "mid/M.h", "#include \"tests/Fixture.h\"\n",
         "mid/M.h:1: #include \"tests/Fixture.h\": tests/ is not a layer; sources include only "
         "layers"},
        {"a source outside the layers", "stray/S.inl", "\n",
         "stray/S.inl: lies in no folder of cmake/layers.txt; list its folder there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tbtest::TempDir dir;
        Layers(dir);
        // With this include in place, the first case closes the loop low/a to low/b and back, yet
        // only the upward include is reported.
        Write(dir, "low/a/A.h", "#include \"low/b/B.h\"\n");
        // An unlisted header is no fault by itself; it becomes one when another folder includes
        // it, as the top/T.cpp case does.
        Write(dir, "low/b/Own.h", "#pragma once\n");
        Write(dir, "right/R.h", "#pragma once\n");
        Write(dir, "tests/Fixture.h", "#pragma once\n");
        Write(dir, c.file, c.text);
        // Comparing the whole vector also catches a second finding that the same fault might
        // cause.
        EXPECT_EQ(Findings(dir), std::vector<std::string>{c.finding});
    }
}

TEST(LayerCheckTest, ALayerWithoutItsBuildFileAndAReadmeThatShowsAnotherListAreFindings) {
    tbtest::TempDir dir;
    Layers(dir);
    fs::remove(fs::path(dir.path()) / "mid/CMakeLists.txt");
    EXPECT_EQ(Findings(dir), (std::vector<std::string>{
                                 "mid/: a layer without a CMakeLists.txt; each layer is one build "
                                 "target"}));

    // Writes mid/CMakeLists.txt again, so the README is the one thing wrong from here on.
    Layers(dir);
    std::string swapped = kLayers;
    // "left/ right/" is 12 characters long. The swap keeps both folders in the same rank and still
    // counts as drift, so the lines themselves are compared and not just the ranks.
    swapped.replace(swapped.find("left/ right/"), 12, "right/ left/");
    const std::string readme = Readme(swapped, kBeside);
    const std::string drifted =
        "README.md: the layout section shows the layers otherwise than cmake/layers.txt; copy "
        "the list's entry lines into its two code blocks";
    EXPECT_EQ(Findings(dir, readme), std::vector<std::string>{drifted});
    EXPECT_EQ(Findings(dir, "# A tree\n\nNo layout here.\n"),
              std::vector<std::string>{"README.md: no \"## Layout\" section with two code "
                                       "blocks: the layers, and the folders beside them"});
}

}  // namespace
