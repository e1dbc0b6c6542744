#pragma once
// Plays stages of a level file headless with the game's bot, one attempt a run, and measures
// what a designer tunes by: whether the attempt is won, the cars lost on the way, the time to
// win and the coins earned. levelcheck --play runs it over a whole file.
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/AutoPlayer.h"

namespace levelplay {

struct Attempt {
    int stage = 0;
    AutoStyle style = AutoStyle::Careful;
    uint64_t seed = 0;
    bool won = false;
    bool lost = false;        // neither: the time limit ended the attempt
    int carsLost = 0;         // wrecked by trains
    double seconds = 0;       // game time from the first car released to the win or the loss
    int64_t coinsEarned = 0;  // parking coins, pickups and the like, until the next stage
};

struct Limits {
    double seconds = 300;  // of game time an attempt may take
};

// One attempt at `stage` (counted from 0) of the level file `levelFile` (its text), played by a
// bot of `style` seeded with `seed`, in a fresh data folder under `scratch` that is removed
// afterwards. The engine and the store are this process's: one attempt at a time.
Attempt PlayStage(const std::string& levelFile, int stage, AutoStyle style, uint64_t seed,
                  const std::string& scratch, const Limits& limits = {});

// What the attempts of one stage and style come to.
struct Summary {
    int stage = 0;
    AutoStyle style = AutoStyle::Careful;
    int runs = 0, won = 0, lost = 0;
    double carsLost = 0;      // mean over the runs
    double secondsToWin = 0;  // mean over the won runs
    double coinsEarned = 0;   // mean over the won runs
    // Coins a minute of play while winning, and while losing (what a replay pays).
    double coinsPerMinuteWon = 0, coinsPerMinuteLost = 0;
    double WinRate() const { return runs ? double(won) / runs : 0; }
};
std::vector<Summary> Summarise(const std::vector<Attempt>& attempts);

// A line of text per attempt and back, for attempts played in another process.
std::string Encode(const Attempt& a);
bool Decode(const std::string& line, Attempt& a);

// The difficulty chart: the win rate of each style per stage, and the cars lost, as an SVG.
std::string ChartSvg(const std::vector<Summary>& summaries, int stages, const std::string& title);

}  // namespace levelplay
