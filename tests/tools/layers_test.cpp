/*
 * Checks the layer checker on small source trees written into a temporary folder. ReadLayout turns
 * readme text into ranked layers and the folders beside them; Check then walks a tree against that
 * layout, and Format turns its findings into the lines compared here. The tests cover reading a
 * layout, refusing a bad one, a tree that passes and a tree that breaks the rules.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/layers/LayerCheck.h"

namespace {

namespace fs = std::filesystem;

// Order in the first block is rank, highest first, and indentation puts a folder inside the one
// above it. The second block names the folders beside the layers. The block under the next heading
// must not be read.
const char* kReadme = R"(# A tree

## Layout

```
top/       the top
mid/       the middle
low/       the bottom, in two
  a/         upper half
  b/         lower half
```

```
tests/     beside
```

## After
```
ignored/
```
)";

// The temporary stream closes at the end of its statement, so the file is complete before the
// checker reads it.
void Write(const tbtest::TempDir& dir, const std::string& rel, const std::string& text) {
    fs::path p = fs::path(dir.path()) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

std::vector<std::string> Findings(const tbtest::TempDir& dir) {
    layers::Layout layout;
    std::string error;
    // The layout comes from the constant, not from a file in the tree. An ASSERT cannot be used in
    // a function that returns a value.
    EXPECT_TRUE(layers::ReadLayout(kReadme, layout, error)) << error;
    std::vector<std::string> out;
    for (const layers::Finding& f : layers::Check(dir.path(), layout).findings)
        out.push_back(layers::Format(f));
    return out;
}

TEST(LayerCheckTest, ReadsTheLayersTopDownWithSubfoldersAndTheFoldersBeside) {
    layers::Layout layout;
    std::string error;
    ASSERT_TRUE(layers::ReadLayout(kReadme, layout, error)) << error;
    EXPECT_EQ(layout.layers, (std::vector<std::string>{"top", "mid", "low", "low/a", "low/b"}));
    EXPECT_EQ(layout.beside, (std::vector<std::string>{"tests"}));
}

TEST(LayerCheckTest, RefusesALayoutItCannotRank) {
    struct Case {
        const char* readme;
        const char* error;
    } cases[] = {
        {"# x\n## Other\n```\na/\n```\n```\nb/\n```\n", "no \"## Layout\" section"},
        {"## Layout\n```\na/\nb/\na/\n```\n```\n```\n", "layout: a/ is listed twice"},
        {"## Layout\n```\n  a/\n```\n```\n```\n", "layout: subfolder a/ has no folder above it"},
        {"## Layout\n```\na/\n```\n", "the layout section needs two code blocks"},
        {"## Layout\n```\n```\n```\n```\n", "the layout section lists no layers"},
    };
    for (const Case& c : cases) {
        layers::Layout layout;
        std::string error;
        EXPECT_FALSE(layers::ReadLayout(c.readme, layout, error)) << c.readme;
        // Compares only the start of the message, so an error may say more after the expected
        // text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(LayerCheckTest, ATreeThatIncludesOnlyDownPasses) {
    tbtest::TempDir dir;
    // An include may skip layers on its way down, here from top/ to low/a/.
    Write(dir, "top/T.cpp", "#include \"mid/M.h\"\n#include \"low/a/A.h\"\n#include <vector>\n");
    Write(dir, "mid/M.h", "#pragma once\n#include \"low/b/B.h\"\n#include \"Local.h\"\n");
    Write(dir, "mid/Local.h", "#pragma once\n");
    // Siblings are ranked too: a/ is listed above b/, so this include goes down. A path that is
    // not in the tree gives no finding.
    Write(dir, "low/a/A.h", "#include \"low/b/B.h\"\n#include \"generated/NotInTheTree.h\"\n");
    Write(dir, "low/b/B.h", "#pragma once\n");
    // The closing parenthesis touches B.h and must not become part of its name, or the header
    // would count as private.
    Write(dir, "low/b/CMakeLists.txt", "tb_library(b SOURCES B.cpp\n  HEADERS B.h)\n");
    // Beside the layers and in build trees nothing is checked.
    Write(dir, "tests/T_test.cpp", "#include \"top/T.h\"\n");
    Write(dir, "build/rel/gen.cpp", "#include \"top/T.h\"\n");
    EXPECT_EQ(Findings(dir), std::vector<std::string>{});
}

TEST(LayerCheckTest, NamesEveryIncludeUpALayerOrOfAPrivateHeaderEachCycleAndStrayFiles) {
    tbtest::TempDir dir;
    Write(dir, "mid/M.h", "#pragma once\n\n#include \"top/T.h\"\n#include \"tests/Fixture.h\"\n");
    Write(dir, "top/T.h", "#pragma once\n");
    Write(dir, "tests/Fixture.h", "#pragma once\n");
    // A subfolder including the one above it inside its parent.
    Write(dir, "low/a/A.h", "#include \"low/b/B.h\"\n");
    Write(dir, "low/b/B.h", "#pragma once\n");
    Write(dir, "low/b/Own.h", "#pragma once\n");
    // PUBLIC ends the HEADERS list. Own.h is not in it, so the include from top/T.cpp is reported
    // although it goes down.
    Write(dir, "low/b/CMakeLists.txt", "tb_library(b SOURCES B.cpp HEADERS B.h PUBLIC x)\n");
    Write(dir, "top/T.cpp", "#include \"mid/M.h\"\n#include \"low/b/Own.h\"\n");
    Write(dir, "low/b/B.cpp", "// why\n  #  include \"low/a/A.h\"\n");
    Write(dir, "stray/S.cpp", "\n");
    // Findings in files come first, by path and line, then the cycles. A cycle is between folders,
    // not files: A.h leads from low/a/ to low/b/, and B.cpp leads back.
    EXPECT_EQ(Findings(dir), (std::vector<std::string>{
                                 "low/b/B.cpp:2: #include \"low/a/A.h\": low/b/ may not include "
                                 "low/a/, a higher layer",
                                 "mid/M.h:3: #include \"top/T.h\": mid/ may not include top/, a "
                                 "higher layer",
                                 "mid/M.h:4: #include \"tests/Fixture.h\": tests/ is not a layer; "
                                 "sources include only layers",
                                 "stray/S.cpp: lies in no folder of the README's layout; list its "
                                 "folder there",
                                 "top/T.cpp:2: #include \"low/b/Own.h\": low/b/Own.h is private "
                                 "to low/b/; list it in the HEADERS of low/b/CMakeLists.txt",
                                 "cycle between folders: low/a/ -> low/b/ -> low/a/",
                                 "cycle between folders: mid/ -> top/ -> mid/",
                             }));
}

}  // namespace
