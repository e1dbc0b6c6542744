// levelcheck: checks level files as the game would apply them, and reviews their stage design.
//   levelcheck [--strict] [--car-budget N] FILE...
// Exit 0 when every file applies (design notes are printed), 1 when one does not (or, with
// --strict, when there is a design note), 2 on a usage error.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

#include "gameplay/LevelFile.h"
#include "gameplay/LevelReview.h"

namespace {

bool ReadAll(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    // Read one byte past the limit, so an oversized file is refused without reading it all.
    out.assign(LevelFile::kMaxBytes + 1, '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<size_t>(in.gcount()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks Tollbrook level files as the game applies them."};
    std::vector<std::string> files;
    bool strict = false;
    app.add_option("files", files, "level files (JSON)")->required()->check(CLI::ExistingFile);
    app.add_flag("--strict", strict, "treat design notes as failures");
    int carBudget = LevelReview::kCarBudget;
    app.add_option("--car-budget", carBudget, "cars of one attempt, as the scene sets it")
        ->check(CLI::Range(1, 1000000));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    int code = 0;
    for (const std::string& path : files) {
        std::string text, error;
        if (!ReadAll(path, text, error)) {
            std::cout << path << ": " << error << "\n";
            code = 1;
            continue;
        }
        LevelFileData data;
        if (!LevelFile::Apply(data, text, error)) {
            std::cout << path << ": Error load levels: " << error << "\n";
            code = 1;
            continue;
        }
        size_t trains = 0;
        for (const LevelEntry& l : data.levels) trains += l.trains.size();
        std::cout << path << ": " << data.levels.size() << " stages, " << trains
                  << " trains; coins on spaces [" << data.Leve_1_10_Coin_Park_Count[0] << ", "
                  << data.Leve_1_10_Coin_Park_Count[1] << "] ["
                  << data.Leve_11_20_Coin_Park_Count[0] << ", "
                  << data.Leve_11_20_Coin_Park_Count[1] << "] ["
                  << data.Leve_21_30_Coin_Park_Count[0] << ", "
                  << data.Leve_21_30_Coin_Park_Count[1] << "], " << data.Parking_Coin_Value
                  << " per space coin, " << data.Train_Coin_Value << " per train coin\n";
        for (const std::string& note : LevelReview::Check(data, carBudget)) {
            std::cout << path << ": note: " << note << "\n";
            if (strict) code = 1;
        }
    }
    return code;
}
