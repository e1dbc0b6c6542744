/*
 * Shares one command-line behaviour among the tools: SetUp registers --version and the help text
 * before Parse reads argv, and Parse turns CLI11's exceptions into an optional exit code that main
 * returns at once.
 */
#include "tools/cli/ToolCli.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/platform/Platform.h"
#include "tollbrook/Version.h"

namespace tools {

void SetUp(CLI::App& app, const std::string& program) {
    engine::Platform::SetIdentity({tollbrook::kName, tollbrook::kFileName, tollbrook::kVersion});
    app.set_help_flag("-h,--help", "show this help and exit");
    app.set_version_flag("--version", tollbrook::VersionText(program), "show the version and exit");
}

std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, version or error text and returns 0 for the first two; every
        // other CLI11 code becomes kExitRefused.
        return app.exit(e) == 0 ? 0 : kExitRefused;
    }
    return std::nullopt;
}

CLI::Validator Seconds(double least, double most) {
    auto number = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    return CLI::Validator(
        [least, most, number](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            // from_chars also reads "inf" and "nan", and NaN passes both range comparisons, hence
            // isfinite; ptr != end refuses trailing text such as "2s".
            if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < least || v > most)
                return "must be a number of seconds from " + number(least) + " to " + number(most) +
                       ", not '" + text + "'";
            return {};
        },
        "SECONDS");
}

std::string DataBesideProgram() {
    namespace fs = std::filesystem;
    const std::string folder = engine::Platform::ProgramFolder();
    if (folder.empty()) return {};
    std::error_code ec;
    const fs::path assets = fs::path(folder) / "assets";
    // A failed check counts as no folder and gives the empty string.
    return fs::is_directory(assets, ec) ? fs::weakly_canonical(assets, ec).string() : "";
}

}  // namespace tools
