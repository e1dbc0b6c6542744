#pragma once
// The level file: the stage list and the coin settings, as JSON. Applying a text is all or
// nothing: a text that fails to parse, has a value of the wrong type or breaks one of the limits
// below leaves the target exactly as it was. Keys the text lacks keep their values, unknown keys
// are ignored, and a record list is rebuilt from fresh records.
//
// The text is read by a strict streaming reader of our own rather than through a JSON tree: a
// served file of a thousand stages has to apply within a few milliseconds on a phone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A stage's railway layout, and the ring a train runs on. Written in the file as its integer.
enum class LevelType : int32_t { Single = 0, Double = 1, Triple = 2 };

struct TrainEntry {
    // true: the train runs with the angle decreasing (the reversed direction).
    bool normalDirection = false;
    int32_t numberOfCarts = 3;
    LevelType trackType = LevelType::Single;
    float trainSpeed = 0.4f;
    float initialDelay = 0;
    // Index into the pickup templates; outside the list means no pickup.
    int32_t pickupType = -1;
};

struct LevelEntry {
    int32_t numLevel = 0;
    LevelType levelType = LevelType::Single;
    int32_t numberOfParkings = 10;
    std::vector<TrainEntry> trains;
};

// The fields a level file overwrites.
struct LevelFileData {
    std::vector<LevelEntry> levels;
    std::array<int32_t, 2> Leve_1_10_Coin_Park_Count{1, 2};
    std::array<int32_t, 2> Leve_11_20_Coin_Park_Count{1, 3};
    std::array<int32_t, 2> Leve_21_30_Coin_Park_Count{2, 5};
    int32_t Parking_Coin_Value = 10;
    int32_t Train_Coin_Value = 50;
};

class LevelFile {
public:
    static constexpr std::size_t kMaxBytes = 4u * 1024u * 1024u;
    static constexpr int kMaxDepth = 64;
    // Records from 30 on are copied when the list grows and 10..19 are reused when it wraps.
    static constexpr std::size_t kMinRecords = 31;
    static constexpr int32_t kMaxParkings = 20;
    // Every stage the reader accepts plays at full frame rate: 16 carts, the locomotive and a
    // pickup fit even the tightest ring, and 8 such trains cost a frame a few percent of 60 Hz
    // (bench_heaviest_stage). Longer trains or more of them stall every frame.
    static constexpr int32_t kMaxCarts = 16;
    static constexpr std::size_t kMaxTrains = 8;
    // Degrees a second are 75 times the speed: beyond this a train is a blur, and near the
    // float's top its angle overflows to infinity and its parts to NaN.
    static constexpr float kMaxTrainSpeed = 20;
    // Coins one coin gives: beyond this a served file could flood or (negative) drain a balance.
    static constexpr int32_t kMaxCoinValue = 100000;

    // Overwrites the fields of target whose keys the text holds. On failure target is unchanged
    // and error names the offending key.
    static bool Apply(LevelFileData& target, std::string_view text, std::string& error);

    // A text read off the main thread (Parse), to be put in place on it (Commit): the same as
    // Apply, split so that the main thread only swaps the record list in.
    struct Parsed {
        LevelFileData values;
        bool hasLevels = false;
    };
    // Reads text over the scalars of base (its record list is not read). Any thread.
    static bool Parse(const LevelFileData& base, std::string_view text, Parsed& out,
                      std::string& error);
    // Puts the parsed values in target; the replaced record list is left in parsed.
    static void Commit(LevelFileData& target, Parsed& parsed);

    // The file text for data (every key written).
    static std::string Write(const LevelFileData& data);
};
