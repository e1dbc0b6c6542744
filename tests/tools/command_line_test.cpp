// The programs' command lines as a user meets them: --help and --version on every one, the
// version from the project's CMake with the revision of the checkout, and every refused argument
// ending in exit code 2 with the reason, before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "tollbrook/Version.h"

namespace {

namespace fs = std::filesystem;

struct Program {
    const char* name;
    const char* path;  // in the build tree
};

const Program kPrograms[] = {
    {"tollbrook", "launcher/tollbrook"},
    {"tollbrook-server", "tools/server/tollbrook-server"},
    {"levelcheck", "tools/levelcheck"},
    {"gameshot", "tools/gameshot"},
    {"promoshot", "tools/promoshot"},
    {"promoclip", "tools/promoclip"},
    {"layercheck", "tools/layercheck"},
    {"carpictures", "tools/carpictures"},
    {"icons", "tools/icons"},
    {"contentcheck", "tools/contentcheck"},
    {"adchaos", "tools/adchaos"},
};

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string PathOf(const std::string& name) {
    for (const Program& p : kPrograms)
        if (name == p.name) return std::string(TB_BINARY_DIR) + "/" + p.path;
    ADD_FAILURE() << "no program " << name;
    return name;
}

tbtest::ProgramRun RunNamed(const std::string& name, std::vector<std::string> args,
                            const tbtest::TempDir& dir) {
    args.insert(args.begin(), PathOf(name));
    tbtest::ProgramOptions options;
    options.folder = dir.path();
    return tbtest::RunProgram(std::move(args), dir / "run", options);
}

TEST(CommandLine, EveryProgramHasHelpAndTheProjectsVersion) {
    tbtest::TempDir dir;
    const std::string version = std::string(" (Tollbrook) ") + TB_PROJECT_VERSION;
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        tbtest::ProgramRun help = RunNamed(p.name, {"--help"}, dir);
        EXPECT_EQ(help.code, 0) << help.err;
        EXPECT_NE(help.out.find("Usage:"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
        tbtest::ProgramRun shown = RunNamed(p.name, {"--version"}, dir);
        EXPECT_EQ(shown.code, 0) << shown.err;
        EXPECT_EQ(shown.out, tollbrook::VersionText(p.name) + "\n");
        EXPECT_EQ(shown.out.rfind(p.name + version, 0), 0u) << shown.out;
        // Nothing else is done: no file appears where the program ran.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
            << "only run.out and run.err";
    }
}

TEST(CommandLine, RefusedArgumentsExitTwoWithTheReasonAndWriteNothing) {
    tbtest::TempDir dir;
    const std::string png = dir / "shot.png", folder = dir / "written";
    const std::string level = dir / "levels.json";
    Write(level, "{\"levels\": []}");
    struct Row {
        const char* program;
        std::vector<std::string> args;
        const char* said;
    };
    const Row rows[] = {
        {"tollbrook", {"--headless", "--platform", "foo"}, "--platform: foo not in"},
        {"tollbrook", {"--headless", "--seconds", "0"}, "must be a positive number of seconds"},
        {"tollbrook", {"--headless", "--frames", "ten"}, "not 'ten'"},
        {"tollbrook", {"--headless", "--autoplay", "reckless"}, "reckless not in"},
        {"tollbrook", {"--headless", "--frames", "1", "--safe-area", "0.5"}, "safe"},
        {"tollbrook", {"--no-such-option"}, "--no-such-option"},
        {"tollbrook-server", {"--port", "70000"}, "--port"},
        {"tollbrook-server", {"--rate", "-1"}, "--rate"},
        {"tollbrook-server", {"query"}, "name the store with --db FILE"},
        {"levelcheck", {}, "files is required"},
        {"levelcheck", {dir / "absent.json"}, "absent.json"},
        {"levelcheck", {"--play", level, level}, "--play takes one level file"},
        {"levelcheck", {"--runs", "0", level}, "--runs"},
        {"gameshot", {"--out", png, "--at", "1:bogus"}, "unknown moment bogus"},
        {"gameshot", {"--out", png, "--at", "soon:play"}, "game seconds"},
        {"gameshot", {"--out", png, "--at", "1:hold=0"}, "hold=S takes seconds above 0"},
        {"gameshot", {"--out", png, "--at", "1:budget=2.5"}, "budget=N takes a whole number"},
        {"gameshot", {"--out", png, "--seconds", "nan"}, "not 'nan'"},
        {"gameshot", {"--seconds", "2"}, "--out is required"},
        {"promoshot", {"--out", png, "--view", "side"}, "side not in"},
        {"promoshot", {"--out", png, "--seconds", "0"}, "must be a number of seconds"},
        {"promoclip", {"--out", folder, "--frames", "0"}, "--frames"},
        {"layercheck", {"one", "two"}, "two"},
        {"layercheck", {dir / "no-tree"}, "cannot read"},
        {"carpictures", {"--data", folder, "--size", "8"}, "--size"},
        {"icons", {"--data", folder, "--colour", "red"}, "--colour"},
        {"contentcheck", {folder, "--forced"}, "--forced"},
        {"adchaos", {"--schedules", "0"}, "--schedules"},
        {"adchaos", {"--inject", "gremlins"}, "gremlins"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.program) + " " + (r.args.empty() ? "" : r.args.back()));
        tbtest::ProgramRun run = RunNamed(r.program, r.args, dir);
        EXPECT_EQ(run.code, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(r.said), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(png));
        EXPECT_FALSE(fs::exists(folder));
    }
}

// The revision the programs report, as the build writes it from a checkout: the commit, marked
// when tracked files changed, nothing outside the project's own repository, and the file left
// alone while nothing changed (so that a build relinks nothing).
TEST(CommandLine, TheRevisionFollowsTheCheckout) {
    tbtest::TempDir dir;
    const std::string repo = dir / "repo", out = dir / "Revision.cpp";
    fs::create_directories(repo + "/sub");
    Write(repo + "/a.txt", "one");
    auto git = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/git", "-C", repo, "-c", "user.name=t", "-c",
                                   "user.email=t@example.org"});
        return tbtest::RunProgram(args, dir / "git");
    };
    auto revision = [&](const std::string& source) {
        tbtest::ProgramRun run =
            tbtest::RunProgram({TB_CMAKE, "-DSOURCE_DIR=" + source, "-DOUT=" + out, "-P",
                                std::string(TB_SOURCE_DIR) + "/cmake/version/Revision.cmake"},
                               dir / "cmake");
        EXPECT_EQ(run.code, 0) << run.err;
        const std::string text = tbtest::ReadFile(out);
        const size_t start = text.find("return \"") + 8;
        return text.substr(start, text.find('"', start) - start);
    };
    auto head = [&] {
        std::string h = git({"rev-parse", "--short=12", "HEAD"}).out;
        return h.substr(0, h.find('\n'));
    };

    EXPECT_EQ(revision(repo), "") << "not a checkout yet";
    ASSERT_EQ(git({"init", "-q"}).code, 0);
    ASSERT_EQ(git({"add", "a.txt"}).code, 0);
    ASSERT_EQ(git({"commit", "-q", "-m", "first"}).code, 0);
    const std::string first = head();
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(revision(repo), first);

    // Built again without a change: the file is not written, so nothing that uses it rebuilds.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(out, past);
    EXPECT_EQ(revision(repo), first);
    EXPECT_EQ(fs::last_write_time(out), past);

    Write(repo + "/a.txt", "two");
    EXPECT_EQ(revision(repo), first + "-dirty");
    Write(repo + "/untracked.txt", "x");
    ASSERT_EQ(git({"commit", "-q", "-am", "second"}).code, 0);
    EXPECT_NE(head(), first);
    EXPECT_EQ(revision(repo), head()) << "an untracked file is no change";
    // Sources copied into a folder of another repository are not its checkout.
    EXPECT_EQ(revision(repo + "/sub"), "");
}

}  // namespace
