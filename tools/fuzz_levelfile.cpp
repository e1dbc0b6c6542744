// libFuzzer target: applying arbitrary text as a level file never crashes, and a text that fails
// to apply leaves the target exactly as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gameplay/LevelFile.h"

namespace {

// Compares the record count, the coin settings and, for each level, its number and train count.
// The sizes are compared first, so the loop can index both lists.
bool Same(const LevelFileData& a, const LevelFileData& b) {
    if (a.levels.size() != b.levels.size() ||
        a.Leve_1_10_Coin_Park_Count != b.Leve_1_10_Coin_Park_Count ||
        a.Leve_11_20_Coin_Park_Count != b.Leve_11_20_Coin_Park_Count ||
        a.Leve_21_30_Coin_Park_Count != b.Leve_21_30_Coin_Park_Count ||
        a.Parking_Coin_Value != b.Parking_Coin_Value || a.Train_Coin_Value != b.Train_Coin_Value)
        return false;
    for (size_t i = 0; i < a.levels.size(); ++i)
        if (a.levels[i].numLevel != b.levels[i].numLevel ||
            a.levels[i].trains.size() != b.levels[i].trains.size())
            return false;
    return true;
}

// Thirty-one records numbered 0 to 30, so a refused text that had already resized or renumbered
// the list would show up in Same.
LevelFileData Start() {
    LevelFileData d;
    d.levels.resize(31);
    for (size_t i = 0; i < d.levels.size(); ++i) d.levels[i].numLevel = static_cast<int32_t>(i);
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once and never changed; each input works on its own copy, so one run cannot influence
    // the next.
    static const LevelFileData start = Start();
    LevelFileData target = start;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!LevelFile::Apply(target, text, error)) {
        // A refusal must both give a reason and leave the target as it was.
        if (error.empty() || !Same(target, start)) std::abort();
        return 0;
    }
    // What applied must hold to the limits.
    for (const LevelEntry& l : target.levels) {
        if (l.numberOfParkings < 1 || l.numberOfParkings > LevelFile::kMaxParkings) std::abort();
        if (l.trains.size() > LevelFile::kMaxTrains) std::abort();
        // The speed is limited by magnitude, so a negative one is accepted.
        for (const TrainEntry& t : l.trains)
            if (t.numberOfCarts < 0 || t.numberOfCarts > LevelFile::kMaxCarts ||
                std::fabs(t.trainSpeed) > LevelFile::kMaxTrainSpeed)
                std::abort();
    }
    for (int32_t value : {target.Parking_Coin_Value, target.Train_Coin_Value})
        if (value < 0 || value > LevelFile::kMaxCoinValue) std::abort();
    if (target.levels.size() < LevelFile::kMinRecords) std::abort();
    // Each pair is a lowest and a highest count: 0 <= first <= second <= kMaxParkings.
    for (const auto* pair : {&target.Leve_1_10_Coin_Park_Count, &target.Leve_11_20_Coin_Park_Count,
                             &target.Leve_21_30_Coin_Park_Count})
        if ((*pair)[0] < 0 || (*pair)[0] > (*pair)[1] || (*pair)[1] > LevelFile::kMaxParkings)
            std::abort();
    // Applying the written form again gives the same data.
    LevelFileData again = start;
    // The second Apply starts from a fresh copy of start, so everything Same compares has to come
    // from the written text or from start, not from target.
    if (!LevelFile::Apply(again, LevelFile::Write(target), error) || !Same(again, target))
        std::abort();
    return 0;
}
