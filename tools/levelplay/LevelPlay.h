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
    bool lost = false;   // neither: the time limit ended the attempt
    int carsLost = 0;    // wrecked by trains
    double seconds = 0;  // game time from the first car released to the win or the loss
    // Game time that the coins paid for, from the first car released: after a win, until the
    // next stage stands; after a loss, through what the loss costs: the level replayed from its
    // first stage and this stage played once more (back: it got that far within the limit).
    double span = 0;
    bool back = false;
    int64_t coinsEarned = 0;  // parking coins, pickups and the like, over the span
    int64_t trainCoins = 0;   // of those, from coins riding behind trains
};

struct Limits {
    double seconds = 300;  // of game time an attempt may take
    // The bot comes to the stage a seeded moment within this many seconds after it stands, so
    // that attempts start at different points of the trains' laps (a lap takes 5 to 15 s).
    double arrival = 15;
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
    double trainCoins = 0;    // mean over the runs
    // Coins a minute of play: of a win, until the next stage stands; of a loss with the replay
    // that brings the player back to the stage.
    double coinsPerMinuteWon = 0, coinsPerMinuteLost = 0;
    double WinRate() const { return runs ? double(won) / runs : 0; }
};
std::vector<Summary> Summarise(const std::vector<Attempt>& attempts);
// The same over every stage at once, a summary a style (its stage is -1).
std::vector<Summary> SummariseStyles(std::vector<Attempt> attempts);

// A line of text per attempt and back, for attempts played in another process.
std::string Encode(const Attempt& a);
bool Decode(const std::string& line, Attempt& a);

// The difficulty chart: the win rate of each style per stage, and the cars lost, as an SVG.
std::string ChartSvg(const std::vector<Summary>& summaries, int stages, const std::string& title);

}  // namespace levelplay
