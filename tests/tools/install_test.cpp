// The installed tree: `cmake --install` into a temporary prefix that is then moved, as a user
// moves or copies an installation. Nothing in it names the build or the source tree, and from
// its new place the game plays headless, finding its data in its own share/, and a promo video
// plays through the video module of its own lib/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The folders a path in an installed file must not name: the source and build trees, as given
// and as the file system resolves them.
std::vector<std::string> TreePaths() {
    std::set<std::string> paths;
    for (const char* p : {TB_SOURCE_DIR, TB_BINARY_DIR}) {
        paths.insert(p);
        std::error_code ec;
        const fs::path real = fs::canonical(p, ec);
        if (!ec) paths.insert(real.string());
    }
    return {paths.begin(), paths.end()};
}

bool IsSourceFileName(const std::string& text) {
    std::error_code ec;
    const std::string ext = fs::path(text).extension().string();
    const std::set<std::string> source{".c", ".cc", ".cpp", ".h", ".hpp", ".inc", ".ipp"};
    return source.count(ext) && fs::is_regular_file(text, ec);
}

// Every text in the file that names one of the folders, whole from one unprintable byte to the
// next. GCC's sanitizers record the source files of their checks by full name, whatever the
// build's prefix map says; with sanitizeBuild those names (and nothing else) are let through.
std::set<std::string> PathsIn(const std::string& file, const std::vector<std::string>& folders,
                              bool sanitizeBuild) {
    std::set<std::string> found;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) {
        if (fd >= 0) ::close(fd);
        return found;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        found.insert("(cannot read " + file + ")");
        return found;
    }
    const char* begin = static_cast<const char*>(map);
    const char* end = begin + size;
    auto printable = [](char c) { return std::isprint(static_cast<unsigned char>(c)) != 0; };
    for (const std::string& folder : folders) {
        for (const char* at = begin;
             (at = static_cast<const char*>(
                  memmem(at, static_cast<size_t>(end - at), folder.data(), folder.size())));) {
            const char* from = at;
            while (from > begin && printable(from[-1])) --from;
            const char* to = at + folder.size();
            while (to < end && printable(*to)) ++to;
            const std::string text(from, to);
            // The name from the folder on: bytes of other data may stand just before it.
            const std::string named(at, to);
            if (!(sanitizeBuild && IsSourceFileName(named))) found.insert(text);
            at = to;
        }
    }
    munmap(map, size);
    return found;
}

TEST(InstalledPathCheck, FindsANamedFolderAndLetsOnlySanitizerSourceNamesThrough) {
    tbtest::TempDir dir;
    const std::string assets = std::string(TB_SOURCE_DIR) + "/assets";
    const std::string sourceFile = std::string(TB_SOURCE_DIR) + "/engine/platform/Platform.cpp";
    const std::string file = dir / "program";
    std::string bytes(
        "\x7f"
        "ELF\0\0",
        6);
    bytes += assets + std::string("\0\x01", 2) + sourceFile + std::string(1, '\0');
    std::ofstream(file, std::ios::binary) << bytes;
    EXPECT_EQ(PathsIn(file, TreePaths(), false), (std::set<std::string>{assets, sourceFile}));
    EXPECT_EQ(PathsIn(file, TreePaths(), true), (std::set<std::string>{assets}));
}

class InstalledTree : public ::testing::Test {
protected:
    // The programs of the moved tree, run from a folder of their own with a plain environment:
    // no override of where the data is, a home of their own.
    tbtest::ProgramRun RunMoved(std::vector<std::string> args, const std::string& name,
                                std::vector<std::string> env = {}) {
        tbtest::ProgramOptions options;
        options.folder = dir_.path();
        options.cleanEnv = true;
        options.env = {"HOME=" + dir_ / "home", "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
        for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* v = std::getenv(keep))
                options.env.push_back(keep + ("=" + std::string(v)));
        options.env.insert(options.env.end(), env.begin(), env.end());
        args[0] = moved_ + "/bin/" + args[0];
        return tbtest::RunProgram(std::move(args), dir_ / name, options);
    }

    tbtest::TempDir dir_;
    std::string moved_ = dir_ / "moved/to/here";
};

TEST_F(InstalledTree, RunsFromWhereverItIsMovedAndNamesNoPathOfTheBuild) {
    // Stripped, as a package is: a sanitizer build's programs are over a gigabyte with their
    // debug info. That info is what the build tree's game carries, checked in place.
    const std::vector<std::string> folders = TreePaths();
    const std::string built = std::string(TB_BINARY_DIR) + "/launcher/tollbrook";
    for (const std::string& text : PathsIn(built, folders, TB_SANITIZED))
        ADD_FAILURE() << built << " names \"" << text << "\"";

    const std::string staged = dir_ / "staged";
    tbtest::ProgramRun install = tbtest::RunProgram(
        {TB_CMAKE, "--install", TB_BINARY_DIR, "--prefix", staged, "--strip"}, dir_ / "install");
    ASSERT_EQ(install.code, 0) << install.out << install.err;
    fs::create_directories(fs::path(moved_).parent_path());
    fs::rename(staged, moved_);

    // The usual layout.
    for (const char* file :
         {"bin/tollbrook", "bin/tollbrook-server", "bin/tollbrook-levelcheck",
          "bin/tollbrook-gameshot", "bin/tollbrook-promoshot", "bin/tollbrook-layercheck",
          "bin/tollbrook-carpictures", "bin/tollbrook-icons", "bin/tollbrook-contentcheck",
          "bin/tollbrook-adchaos", "lib/tollbrook/libengine_video_ffmpeg.so",
          "share/tollbrook/assets/settings.toml", "share/tollbrook/assets/LocalAd/LocalVideo.mp4",
          "share/tollbrook/sample/catalogue.json", "share/applications/tollbrook.desktop",
          "share/icons/hicolor/128x128/apps/tollbrook.png", "share/doc/tollbrook/copyright"})
        EXPECT_TRUE(fs::is_regular_file(moved_ + "/" + file)) << file;

    size_t files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(moved_)) {
        if (!e.is_regular_file()) continue;
        ++files;
        for (const std::string& text : PathsIn(e.path().string(), folders, TB_SANITIZED))
            ADD_FAILURE() << e.path().string() << " names \"" << text << "\"";
    }
    EXPECT_GT(files, 50u);

    // The game, headless, on the data of its own prefix.
    const std::string log = dir_ / "game.log";
    tbtest::ProgramRun game = RunMoved({"tollbrook", "--headless", "--seconds", "5", "--data-dir",
                                        dir_ / "data", "--log-file", log},
                                       "game");
    EXPECT_EQ(game.code, 0) << game.out << game.err;
    EXPECT_NE(tbtest::ReadFile(log).find("Shipped data: " + moved_ + "/share/tollbrook/assets"),
              std::string::npos)
        << tbtest::ReadFile(log);

    // A promo video, decoded by the module in the moved lib/ (the loader says which file).
    const std::string shot = dir_ / "promo.png";
    tbtest::ProgramRun promo =
        RunMoved({"tollbrook-promoshot", "--view", "incut", "--out", shot, "--seconds", "2"},
                 "promo", {"LD_DEBUG=files"});
    EXPECT_EQ(promo.code, 0) << promo.out << promo.err.substr(0, 4000);
    EXPECT_NE(promo.err.find("file=" + moved_ + "/lib/tollbrook/libengine_video_ffmpeg.so"),
              std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(shot));

    // The server's defaults are its own prefix's files.
    tbtest::ProgramRun server = RunMoved({"tollbrook-server", "--help"}, "server");
    EXPECT_EQ(server.code, 0) << server.err;
    for (const std::string& file : {moved_ + "/share/tollbrook/assets/levels.json",
                                    moved_ + "/share/tollbrook/sample/catalogue.json"})
        EXPECT_NE(server.out.find(file), std::string::npos) << server.out;
}

}  // namespace
