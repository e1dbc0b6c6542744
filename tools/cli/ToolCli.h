#pragma once
// The command line every tool shares: the game's identity for the engine (so that the tool finds
// the game's data where the game does), --help and --version, and one rule for exit codes: 0
// after --help or --version, 2 for an argument the tool refuses.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace tools {

inline constexpr int kExitRefused = 2;

// Call first: sets the identity and gives app its --help and --version ("PROGRAM (Tollbrook)
// 0.1.0, git ...").
void SetUp(CLI::App& app, const std::string& program);

// Parses argv. An exit code when the tool should end now (0 for --help and --version, 2 with the
// reason on stderr for a refused argument); nullopt to go on.
std::optional<int> Parse(CLI::App& app, int argc, char** argv);

// A finite number of seconds within [least, most] (NaN and infinity are refused).
CLI::Validator Seconds(double least, double most);

// The data folder a tool that writes shipped files writes into by default: the assets folder
// beside the program, which in a build tree is the source tree's; empty for an installed tool,
// which writes only where it is told to.
std::string DataBesideProgram();

}  // namespace tools
