// contentcheck [DIR]: checks the content files of DIR (by default the shipped assets/content/),
// the ones the build puts into the game: each is read the way the game reads it, then the game
// scene and the rate-us popup are built from them and every element or field a builder asks
// for that the files lack is reported, as is every element no builder asks for. Exits 1 on any
// finding.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "content/ContentCheck.h"
#include "content/ContentData.h"
#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "tools/cli/ToolCli.h"

int main(int argc, char** argv) {
    CLI::App app{"Checks the content files against what the scene builders lay out."};
    tools::SetUp(app, "contentcheck");
    std::string dir;
    app.add_option("dir", dir, "the folder of content files (default: the shipped ones)");
    if (std::optional<int> done = tools::Parse(app, argc, argv)) return *done;
    if (dir.empty()) dir = engine::Platform::FindShippedDataPath() + "/content";

    // The layout over nothing, so that what these files lack is not made up for by the copy
    // built into the game; the rest over that copy, so that the scene builds without them.
    content::ContentData base = content::BuiltInContent();
    base.ui.clear();
    const content::ContentRead read = content::ReadContent(
        std::move(base), [&dir](const std::string& file) -> std::optional<std::string> {
            const std::filesystem::path path = std::filesystem::path(dir) / file;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
            return engine::Files::ReadText(path.string());
        });
    int findings = 0;
    for (const content::ContentRead::Refusal& r : read.refused) {
        std::cout << r.file << ": " << (r.error.empty() ? std::string("missing") : r.error)
                  << std::endl;
        ++findings;
    }

    char pattern[] = "/tmp/tb-contentcheck-XXXXXX";
    const std::string scratch = mkdtemp(pattern) ? pattern : "";
    if (scratch.empty()) {
        std::cerr << "contentcheck: cannot make a scratch folder\n";
        return 2;
    }
    engine::PlatformConfig pc;
    pc.dataDir = scratch;
    engine::Platform::Configure(pc);
    engine::Resources::SetRoot(engine::Platform::FindShippedDataPath());
    engine::Prefs::Open(scratch);
    // The scene build's own lines are not what is checked.
    engine::Log::SetConsole(false);
    const std::vector<std::string> layout = content::CheckLayout(read.data);
    engine::Prefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    for (const std::string& line : layout) std::cout << line << "\n";
    findings += static_cast<int>(layout.size());
    std::cout << content::ContentFiles().size() << " files, " << read.data.ui.size()
              << " laid-out elements: " << findings << " findings\n";
    return findings == 0 ? 0 : 1;
}
