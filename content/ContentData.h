#pragma once
// The game's content as data: the car list, the palette, the UI layout, the sky sets, the sounds
// of each event and the scenery of each level band, read from the JSON files under
// assets/content/ once a run. Those files are the only description of the content: the build
// puts the shipped copies into the game as the built-in content. Every file is read strictly and
// all or nothing: a file that fails to parse, holds an unknown key, a value of the wrong type or
// one out of range is refused with one log line naming the key, and the shipped copy built into
// the game serves instead.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace content {

struct CarSpec {
    std::string model;  // one of CarModels()
    std::string name;   // shown in the shop
    int cost = 0;
    engine::Color body, trim, wreck;
    std::string picture;  // shop picture, a PNG under the shipped data folder
};

struct RandomBuySpec {
    std::vector<int> cars;  // car indices offered, all of one price
    std::string caption;
    engine::Color color;
};

struct SoundSpec {
    std::string file;
    float volume = 1;
    bool operator==(const SoundSpec&) const = default;
};

struct SkySet {
    std::string name;
    // Per stage: horizon ("_BottomColor") then zenith ("_TopColor").
    std::vector<std::pair<engine::Color, engine::Color>> pairs;
};

// The look of the platforms from a displayed level on.
struct SceneryBand {
    int fromLevel = 1;
    std::string name;
    std::string sky;  // a SkySet name
    engine::Color grass, grassDark, soil, rock, rockDark, trunk, leaf, leafLight;
    std::vector<engine::Color> flowers;
};

// What the layout file says of one UI element. A designer's file that leaves out an element or a
// field keeps the shipped file's.
struct UiSpec {
    std::optional<engine::Vec2> anchorMin, anchorMax, size, position;
    std::optional<int> font;
    std::optional<bool> bold;
    std::optional<engine::Color> color;
    std::optional<std::string> text;
    bool operator==(const UiSpec&) const = default;
};

struct ContentData {
    std::vector<CarSpec> cars;
    std::vector<RandomBuySpec> randomBuy;
    std::map<std::string, engine::Color, std::less<>> palette;
    std::map<std::string, UiSpec, std::less<>> ui;
    std::vector<SkySet> skies;
    std::map<std::string, SoundSpec, std::less<>> sounds;
    std::vector<SceneryBand> scenery;

    // A palette colour; magenta (and one warning) for a name the palette lacks, so it shows.
    engine::Color Color(std::string_view name) const;
    const SoundSpec* Sound(std::string_view event) const;
    const SkySet* Sky(std::string_view name) const;
    // The band of a displayed level (1 and up): the last one whose fromLevel it has reached.
    const SceneryBand& BandFor(int displayedLevel) const;
};

// The model names a car may use.
const std::vector<std::string>& CarModels();
// The events the game plays a sound for.
const std::vector<std::string>& SoundEvents();

// The built-in content: the shipped content files as the build found them, read as a data
// folder's are. What serves when a file is missing or refused.
const ContentData& BuiltInContent();
// The shipped text of a content file, as built into the game; empty for a name that is not one.
std::string_view BuiltInFile(std::string_view file);
// The names of the content files built into the game, in name order.
std::vector<std::string> BuiltInFiles();

// One file's reader: overwrites the part of data that the file holds (file is "cars.json",
// "palette.json", "ui.json", "sky.json", "sounds.json" or "scenery.json"). On failure data is
// unchanged and error names the key.
bool ApplyContentFile(ContentData& data, std::string_view file, std::string_view text,
                      std::string& error);

// A read of every content file over a base: what it made, and each file it did not take, in file
// order.
struct ContentRead {
    struct Refusal {
        std::string file;
        std::string error;  // empty: the file is missing
    };
    ContentData data;
    std::vector<Refusal> refused;
};
// Reads the files in ContentFiles() order through text (no value: the file is not there) over
// base; a missing or refused file keeps base's part. Touches nothing else, so it may run on any
// thread.
ContentRead ReadContent(ContentData base,
                        const std::function<std::optional<std::string>(const std::string&)>& text);

// Reads every content file of the shipped data folder over the built-in content now, logging
// each missing or refused file.
ContentData LoadContent();

// The run's content: what the game scene's first build of the run read, or what SetContent set;
// the built-in content until then.
const ContentData& Content();
void SetContent(ContentData data);
// Starts reading the data folder's content files on a worker, for this run's first game-scene
// build: the launcher starts it as the run begins, so the build finds the files read.
void ReadContentInBackground();
// The content a game-scene build uses, made the run's: the run's content if it has one; else
// the background read (waited for if it has not finished) with its lines logged now; else, when
// none was started (tests, tools), the files read now.
const ContentData& ContentForBuild();

const std::vector<std::string>& ContentFiles();

}  // namespace content
