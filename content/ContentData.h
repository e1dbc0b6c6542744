#pragma once
// The game's content as data: the car list, the palette, the UI layout, the sky sets, the sounds
// of each event and the scenery of each level band, read from the JSON files under
// assets/content/ at each scene build. Every file is read strictly and all or nothing: a file that
// fails to parse, holds an unknown key, a value of the wrong type or one out of range is refused
// with one log line naming the key, and the built-in content of that file serves instead.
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

// What the layout file may change of one UI element; what it leaves out keeps the built-in value.
struct UiSpec {
    std::optional<engine::Vec2> anchorMin, anchorMax, size, position;
    std::optional<int> font;
    std::optional<bool> bold;
    std::optional<engine::Color> color;
    std::optional<std::string> text;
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

// The built-in content: what serves when a file is missing or refused.
const ContentData& BuiltInContent();

// One file's reader: overwrites the part of data that the file holds (file is "cars.json",
// "palette.json", "ui.json", "sky.json", "sounds.json" or "scenery.json"). On failure data is
// unchanged and error names the key.
bool ApplyContentFile(ContentData& data, std::string_view file, std::string_view text,
                      std::string& error);

// Reads every content file from the shipped data folder over the built-in content; a missing or
// refused file logs one line and keeps the built-in part.
ContentData LoadContent();

// The content of the scene being built (loaded at the start of the build; the built-in content
// until then).
const ContentData& Content();
void SetContent(ContentData data);

// The file texts of data, as the shipped files are written.
std::string WriteContentFile(const ContentData& data, std::string_view file);
const std::vector<std::string>& ContentFiles();

}  // namespace content
