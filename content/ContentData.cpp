/*
 * Reads the game's content, six JSON files, into one ContentData and serves it. Each file's text
 * goes through ReadContent to ApplyContentFile, where a Read function checks every value through
 * In; only a file that passes whole changes the data. The built-in files are read over an empty
 * ContentData, and the data folder's files over the result, so a refused or missing file leaves
 * the built-in values standing. SetContent or ContentForBuild settles the run's copy, and until
 * then Content() answers with the built-in one.
 */
#include "content/ContentData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <set>

#include "content/MeshKit.h"
#include "content/ShippedContent.h"
#include "engine/core/Background.h"
#include "engine/core/RunScoped.h"
#include "engine/log/Log.h"
#include "engine/platform/Resources.h"

namespace content {

namespace {

using engine::Color;
using engine::Vec2;
using nlohmann::json;

// Bounds on what a file may hold, so that a slip of the pen is refused with a message and never
// reaches a builder. The highest cost stays below 2147483647, so it fits an int.
constexpr size_t kMaxFileBytes = 256 * 1024;
constexpr size_t kMaxText = 200;
constexpr size_t kMaxCars = 64;
constexpr int kMaxCost = 1'000'000'000;
constexpr float kMaxUnits = 10000;

// Reads one JSON value at a key path; the first failure is kept, later reads do nothing.
class In {
public:
    // Keeps references to the value and to the caller's error text, so both must outlive it. At
    // and Item pass the same error text on, which is how a failure deep in a file stops the
    // readers above it.
    In(const json& j, std::string path, std::string& error)
        : j_(j), path_(std::move(path)), error_(error) {}

    bool ok() const { return error_.empty(); }
    const json& value() const { return j_; }
    const std::string& path() const { return path_; }

    // Always false, so that a check can end in return Fail(...). The message carries the full
    // path, as in: key "cars[2].cost": expected an integer from 0 to 1000000000.
    bool Fail(const std::string& what) {
        if (ok()) error_ = "key \"" + path_ + "\": " + what;
        return false;
    }

    // An object whose keys are all among allowed.
    bool Object(std::initializer_list<std::string_view> allowed) {
        if (!ok()) return false;
        if (!j_.is_object()) return Fail("expected an object");
        for (const auto& [key, v] : j_.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                // Reported under the stray key's own path: a "price" in the third car is named as
                // "cars[2].price". Refusing unknown keys catches misspelt ones, which would
                // otherwise have no effect and no message.
                In(v, Join(key), error_).Fail("unknown key");
                return false;
            }
        }
        return true;
    }
    bool Has(std::string_view key) const { return j_.is_object() && j_.contains(key); }
    // The key must be there, as json's at() throws for a missing one; optional keys are asked for
    // with Has first.
    In At(std::string_view key) { return In(j_.at(std::string(key)), Join(key), error_); }
    // The index must be in range for the same reason, so callers check with Array and count up to
    // the list's size.
    In Item(size_t i) { return In(j_.at(i), path_ + "[" + std::to_string(i) + "]", error_); }

    bool Array(size_t lo, size_t hi) {
        if (!ok()) return false;
        if (!j_.is_array()) return Fail("expected a list");
        // Both ends are allowed: Array(2, 2) takes exactly two entries.
        if (j_.size() < lo || j_.size() > hi)
            return Fail("expected a list of " + std::to_string(lo) + " to " + std::to_string(hi) +
                        " entries");
        return true;
    }
    bool Int(int& out, int lo, int hi) {
        if (!ok()) return false;
        // A number written with a decimal point, such as 3.0, is a float to the parser and is
        // refused here. out is written only on success, so a default set by the caller survives a
        // failure.
        if (!j_.is_number_integer())
            return Fail("expected an integer from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        // Read at 64 bits and compared before it is narrowed; 5000000000 is refused as too large,
        // where a plain int would have cut it to some other number.
        const int64_t v = j_.get<int64_t>();
        if (v < lo || v > hi)
            return Fail("expected an integer from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        out = static_cast<int>(v);
        return true;
    }
    bool Float(float& out, float lo, float hi) {
        if (!ok()) return false;
        if (!j_.is_number()) return Fail("expected a number");
        const double v = j_.get<double>();
        // Checked as a double, before narrowing to float. A volume of 1.5 gives "expected a number
        // from 0 to 1".
        if (!std::isfinite(v) || v < lo || v > hi)
            return Fail("expected a number from " + Num(lo) + " to " + Num(hi));
        out = static_cast<float>(v);
        return true;
    }
    bool Bool(bool& out) {
        if (!ok()) return false;
        if (!j_.is_boolean()) return Fail("expected true or false");
        out = j_.get<bool>();
        return true;
    }
    bool String(std::string& out, size_t minLength = 1, size_t maxLength = kMaxText) {
        if (!ok()) return false;
        if (!j_.is_string()) return Fail("expected a text");
        const std::string& s = j_.get_ref<const std::string&>();
        // Lengths count bytes, not letters, so text outside ASCII reaches the limit sooner: an
        // accented letter takes two or more bytes in UTF-8.
        if (s.size() < minLength || s.size() > maxLength)
            return Fail("expected a text of " + std::to_string(minLength) + " to " +
                        std::to_string(maxLength) + " bytes");
        out = s;
        return true;
    }
    // A shipped file: a relative path that stays inside the data folder.
    bool DataPath(std::string& out) {
        // String asks for at least one byte, which is what allows front() to be read next.
        if (!String(out)) return false;
        // Two dots are refused anywhere, even inside a file name such as "a..b.png". A backslash
        // is refused because Windows takes it for a folder separator.
        if (out.front() == '/' || out.find("..") != std::string::npos ||
            out.find('\\') != std::string::npos)
            return Fail("expected a relative path inside the data folder");
        return true;
    }
    // "#RRGGBB", "#RRGGBBAA", or (with a palette) a palette name.
    bool Colour(Color& out, const std::map<std::string, Color, std::less<>>* palette = nullptr) {
        if (!ok()) return false;
        if (!j_.is_string()) return Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        const std::string& s = j_.get_ref<const std::string&>();
        // Only text that does not start with # is looked up, which is why ReadPalette bars names
        // that do. Empty text goes on to the check below and is refused there.
        if (!s.empty() && s[0] != '#' && palette) {
            auto it = palette->find(s);
            if (it == palette->end()) return Fail("no palette colour named \"" + s + "\"");
            out = it->second;
            return true;
        }
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // The digits were checked above and are eight at most, so the conversion cannot fail. With
        // eight of them the low byte is the alpha: "#FF000080" gives the colour FF0000 and 128 /
        // 255, about 0.5.
        const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        const bool alpha = s.size() == 9;
        const unsigned rgb = static_cast<unsigned>(alpha ? v >> 8 : v);
        out = Hex(rgb, alpha ? static_cast<float>(v & 0xFF) / 255.0f : 1.0f);
        return true;
    }
    bool Pair(Vec2& out, float lo, float hi) {
        // x may already be written when y turns out bad, so a caller with a value to keep reads
        // into a local first, as ReadUi does.
        if (!Array(2, 2)) return false;
        return Item(0).Float(out.x, lo, hi) && Item(1).Float(out.y, lo, hi);
    }

private:
    std::string Join(std::string_view key) const {
        // The root's path is empty, so its keys stand without a dot in front: "cars", and then
        // "cars[0].name".
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }
    static std::string Num(float v) {
        char buf[32];
        // %g drops trailing zeros: the message says 0.5 and 1, where std::to_string would say
        // 0.500000 and 1.000000.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }

    const json& j_;
    std::string path_;
    std::string& error_;
};

// Either list may be left out and then stays as it was; one that is given replaces the old list
// whole. The cars are stored before the offers are read, because the offers' indices are checked
// against them. out is a working copy of ApplyContentFile's, so giving up halfway leaves the
// served content untouched.
bool ReadCars(In root, ContentData& out) {
    if (!root.Object({"cars", "randomBuy"})) return false;
    if (root.Has("cars")) {
        In list = root.At("cars");
        if (!list.Array(1, kMaxCars)) return false;
        std::vector<CarSpec> cars;
        for (size_t i = 0; i < list.value().size(); ++i) {
            In c = list.Item(i);
            if (!c.Object({"model", "name", "cost", "body", "trim", "wreck", "picture"}))
                return false;
            // Checked before any reading, since At needs the key to exist. Only the picture may be
            // left out.
            for (const char* key : {"model", "name", "cost", "body", "trim", "wreck"})
                if (!c.Has(key)) return c.Fail(std::string("needs \"") + key + "\"");
            CarSpec car;
            if (!c.At("model").String(car.model)) return false;
            const auto& models = CarModels();
            // The name must be one that CarModel has a branch for, as any other would give a car
            // without a shape.
            if (std::find(models.begin(), models.end(), car.model) == models.end())
                return c.At("model").Fail("unknown model \"" + car.model + "\"");
            if (!c.At("name").String(car.name) || !c.At("cost").Int(car.cost, 0, kMaxCost) ||
                !c.At("body").Colour(car.body) || !c.At("trim").Colour(car.trim) ||
                !c.At("wreck").Colour(car.wreck))
                return false;
            if (c.Has("picture") && !c.At("picture").DataPath(car.picture)) return false;
            cars.push_back(std::move(car));
        }
        // The starting car is given, never bought.
        if (cars.front().cost != 0) return list.Item(0).At("cost").Fail("the first car is free: 0");
        out.cars = std::move(cars);
    }
    if (root.Has("randomBuy")) {
        In list = root.At("randomBuy");
        // An empty list is allowed and takes the offers away. The shop lays out offer i with the
        // element "shop.randomBuy" + i.
        if (!list.Array(0, 4)) return false;
        std::vector<RandomBuySpec> offers;
        for (size_t i = 0; i < list.value().size(); ++i) {
            In o = list.Item(i);
            if (!o.Object({"cars", "caption", "color"})) return false;
            for (const char* key : {"cars", "caption", "color"})
                if (!o.Has(key)) return o.Fail(std::string("needs \"") + key + "\"");
            RandomBuySpec offer;
            In set = o.At("cars");
            if (!set.Array(2, kMaxCars)) return false;
            for (size_t k = 0; k < set.value().size(); ++k) {
                int index = 0;
                // Measured against the list just read, or the earlier one when the file has no
                // cars: with 8 cars the indices run from 0 to 7.
                if (!set.Item(k).Int(index, 0, static_cast<int>(out.cars.size()) - 1)) return false;
                offer.cars.push_back(index);
            }
            if (!o.At("caption").String(offer.caption) || !o.At("color").Colour(offer.color))
                return false;
            offers.push_back(std::move(offer));
        }
        out.randomBuy = std::move(offers);
    }
    // A set named by index must fit the list, even when only the cars changed; and its button
    // shows one price for whichever car it draws, so the cars it sells share one.
    for (size_t i = 0; i < out.randomBuy.size(); ++i) {
        const RandomBuySpec& offer = out.randomBuy[i];
        // The message names the offer when this file holds the offers. When only the cars changed,
        // the offers are the earlier ones and have no key here, so the message falls to the file's
        // root.
        auto failSet = [&](const std::string& what) {
            return root.Has("randomBuy") ? root.At("randomBuy").Item(i).At("cars").Fail(what)
                                         : root.Fail(what);
        };
        // 0 means no price seen yet. Costs of 0, 200 and 200 pass; 200 and 300 are refused.
        int price = 0;
        for (int index : offer.cars) {
            // Catches offers kept from before that outlast a shorter car list; those read from
            // this file were bounded above.
            if (index >= static_cast<int>(out.cars.size()))
                return failSet("a random-buy set names car " + std::to_string(index) +
                               ", beyond the list");
            const int cost = out.cars[static_cast<size_t>(index)].cost;
            if (cost == 0) continue;  // given, never drawn for coins
            if (price != 0 && cost != price)
                return failSet("the set \"" + offer.caption + "\" mixes prices " +
                               std::to_string(price) + " and " + std::to_string(cost) +
                               "; its button shows one price");
            price = cost;
        }
    }
    return true;
}

// Adds to the palette already there: a colour named in the file is added or replaced, the others
// stay.
bool ReadPalette(In root, ContentData& out) {
    if (!root.Object({"colors"})) return false;
    if (!root.Has("colors")) return true;
    In colors = root.At("colors");
    if (!colors.value().is_object()) return colors.Fail("expected an object");
    // Counts the entries of this file, not the merged palette.
    if (colors.value().size() > 256) return colors.Fail("more than 256 colours");
    std::map<std::string, Color, std::less<>> palette = out.palette;
    for (const auto& [name, v] : colors.value().items()) {
        if (name.empty() || name.size() > 40 || name[0] == '#')
            return colors.At(name).Fail("a colour name is 1 to 40 bytes, not starting with #");
        Color c;
        // No palette is passed here, so an entry must be written as a hex colour and cannot name
        // another one. The order of the entries therefore does not matter.
        if (!colors.At(name).Colour(c)) return false;
        palette[name] = c;
    }
    out.palette = std::move(palette);
    return true;
}

// Element by element and field by field over what served before: a designer's file may hold
// only what it changes.
bool ReadUi(In root, ContentData& out) {
    if (!root.Object({"elements"})) return false;
    if (!root.Has("elements")) return true;
    In elements = root.At("elements");
    if (!elements.value().is_object()) return elements.Fail("expected an object");
    std::map<std::string, UiSpec, std::less<>> ui = out.ui;
    for (const auto& [key, unused] : elements.value().items()) {
        In e = elements.At(key);
        if (!e.Object(
                {"anchorMin", "anchorMax", "size", "position", "font", "bold", "color", "text"}))
            return false;
        // A new key starts an empty entry here; a known one keeps every field the file does not
        // mention.
        UiSpec& s = ui[key];
        // Reads one optional pair. A field that is absent counts as success and keeps its earlier
        // value; false means a bad value, with the error already set.
        auto pair = [&e](const char* name, std::optional<Vec2>& field, float lo, float hi) {
            if (!e.Has(name)) return true;
            Vec2 v{};
            if (!e.At(name).Pair(v, lo, hi)) return false;
            field = v;
            return true;
        };
        // Anchors are bounded to 0 to 1, while sizes and positions may be negative.
        if (!pair("anchorMin", s.anchorMin, 0, 1) || !pair("anchorMax", s.anchorMax, 0, 1) ||
            !pair("size", s.size, -kMaxUnits, kMaxUnits) ||
            !pair("position", s.position, -kMaxUnits, kMaxUnits))
            return false;
        if (e.Has("font")) {
            int font = 0;
            if (!e.At("font").Int(font, 6, 400)) return false;
            s.font = font;
        }
        if (e.Has("bold")) {
            bool bold = false;
            if (!e.At("bold").Bool(bold)) return false;
            s.bold = bold;
        }
        if (e.Has("color")) {
            Color c;
            // A palette name is turned into its colour now and stored as a value, so a palette
            // applied later does not recolour the element. This is why palette.json is read before
            // ui.json.
            if (!e.At("color").Colour(c, &out.palette)) return false;
            s.color = c;
        }
        if (e.Has("text")) {
            std::string text;
            // A length of zero is allowed here, unlike elsewhere, so a file can blank a caption.
            if (!e.At("text").String(text, 0)) return false;
            s.text = text;
        }
    }
    out.ui = std::move(ui);
    return true;
}

// Replaces the list of sets whole, so a file must hold all the sets it wants, those the scenery
// bands name included.
bool ReadSky(In root, ContentData& out) {
    if (!root.Object({"sets"})) return false;
    if (!root.Has("sets")) return true;
    In sets = root.At("sets");
    // At least one set, since Sky() answers with the first when it does not find a name.
    if (!sets.Array(1, 32)) return false;
    std::vector<SkySet> skies;
    for (size_t i = 0; i < sets.value().size(); ++i) {
        In s = sets.Item(i);
        if (!s.Object({"name", "pairs"})) return false;
        if (!s.Has("name") || !s.Has("pairs")) return s.Fail("needs \"name\" and \"pairs\"");
        SkySet set;
        if (!s.At("name").String(set.name, 1, 40)) return false;
        In pairs = s.At("pairs");
        if (!pairs.Array(1, 64)) return false;
        for (size_t k = 0; k < pairs.value().size(); ++k) {
            In p = pairs.Item(k);
            // Each pair is a list of exactly two hex colours, the horizon first and then the
            // zenith.
            if (!p.Array(2, 2)) return false;
            Color horizon, zenith;
            if (!p.Item(0).Colour(horizon) || !p.Item(1).Colour(zenith)) return false;
            set.pairs.emplace_back(horizon, zenith);
        }
        skies.push_back(std::move(set));
    }
    out.skies = std::move(skies);
    return true;
}

// Merges event by event, but an event the file names is replaced whole: leaving its volume out
// gives SoundSpec's default, not the volume it had before.
bool ReadSounds(In root, ContentData& out) {
    if (!root.Object({"events"})) return false;
    if (!root.Has("events")) return true;
    In events = root.At("events");
    if (!events.value().is_object()) return events.Fail("expected an object");
    std::map<std::string, SoundSpec, std::less<>> sounds = out.sounds;
    const auto& known = SoundEvents();
    for (const auto& [name, v] : events.value().items()) {
        In e = events.At(name);
        // Refuses names outside SoundEvents(), so a misspelt event is reported at once.
        if (std::find(known.begin(), known.end(), name) == known.end())
            return e.Fail("unknown sound event");
        if (!e.Object({"file", "volume"})) return false;
        if (!e.Has("file")) return e.Fail("needs \"file\"");
        SoundSpec s;
        if (!e.At("file").DataPath(s.file)) return false;
        if (e.Has("volume") && !e.At("volume").Float(s.volume, 0, 1)) return false;
        sounds[name] = std::move(s);
    }
    out.sounds = std::move(sounds);
    return true;
}

// Replaces the bands whole, and each band must give all its keys. The sky is only read as a name
// here; whether such a set exists is checked in ApplyContentFile, once this reader is done.
bool ReadScenery(In root, ContentData& out) {
    if (!root.Object({"bands"})) return false;
    if (!root.Has("bands")) return true;
    In bands = root.At("bands");
    if (!bands.Array(1, 32)) return false;
    std::vector<SceneryBand> list;
    for (size_t i = 0; i < bands.value().size(); ++i) {
        In b = bands.Item(i);
        if (!b.Object({"fromLevel", "name", "sky", "grass", "grassDark", "soil", "rock", "rockDark",
                       "trunk", "leaf", "leafLight", "flowers"}))
            return false;
        for (const char* key : {"fromLevel", "name", "sky", "grass", "grassDark", "soil", "rock",
                                "rockDark", "trunk", "leaf", "leafLight", "flowers"})
            if (!b.Has(key)) return b.Fail(std::string("needs \"") + key + "\"");
        SceneryBand band;
        if (!b.At("fromLevel").Int(band.fromLevel, 1, 1'000'000) ||
            !b.At("name").String(band.name, 1, 40) || !b.At("sky").String(band.sky, 1, 40))
            return false;
        // Starts of 1, 10 and 25 pass, while 1, 10 and 10 are refused. BandFor relies on this
        // rising order, and a first band at 1 leaves no level from 1 up without scenery.
        const int previous = list.empty() ? 0 : list.back().fromLevel;
        if (list.empty() ? band.fromLevel != 1 : band.fromLevel <= previous)
            return b.At("fromLevel")
                .Fail(list.empty() ? "the first band starts at level 1"
                                   : "bands go up in level order");
        if (!b.At("grass").Colour(band.grass) || !b.At("grassDark").Colour(band.grassDark) ||
            !b.At("soil").Colour(band.soil) || !b.At("rock").Colour(band.rock) ||
            !b.At("rockDark").Colour(band.rockDark) || !b.At("trunk").Colour(band.trunk) ||
            !b.At("leaf").Colour(band.leaf) || !b.At("leafLight").Colour(band.leafLight))
            return false;
        In flowers = b.At("flowers");
        if (!flowers.Array(1, 8)) return false;
        for (size_t k = 0; k < flowers.value().size(); ++k) {
            Color c;
            if (!flowers.Item(k).Colour(c)) return false;
            band.flowers.push_back(c);
        }
        list.push_back(std::move(band));
    }
    out.scenery = std::move(list);
    return true;
}

// The run's content and the read that makes it.
struct ContentRun {
    // Empty until SetContent or ContentForBuild fills it; that emptiness is what tells the
    // functions below that nothing is settled yet.
    std::optional<ContentData> data;
    // Valid from the start of a background read until ContentForBuild takes its result.
    std::future<ContentRead> pending;
};

ContentRun& Run() {
    return engine::RunScoped<ContentRun>::Get();
}

std::optional<std::string> DataFolderFile(const std::string& file) {
    const std::string path = "content/" + file;
    // A missing file is kept apart from an empty one: no value is reported as missing, while empty
    // text goes on to the parser and is refused as not valid JSON.
    if (!engine::Resources::Exists(path)) return std::nullopt;
    return engine::Resources::LoadText(path);
}

// The game's line for each file it did not take.
void Say(const ContentRead& read) {
    for (const ContentRead::Refusal& r : read.refused) {
        // An empty error stands for a missing file. The two cases cannot mix, since
        // ApplyContentFile sets a message whenever it returns false.
        if (r.error.empty())
            engine::Log::Warning("Content file " + r.file + " is missing; the built-in one serves");
        else
            engine::Log::Error("Content file " + r.file + " refused: " + r.error +
                               "; the built-in one serves");
    }
}

}  // namespace

// Asks this palette first and then the built-in one, so a palette that lacks a name still gives
// its usual colour. A name in neither is logged and comes out magenta, which is hard to overlook
// on screen.
engine::Color ContentData::Color(std::string_view name) const {
    auto it = palette.find(name);
    if (it != palette.end()) return it->second;
    auto builtIn = BuiltInContent().palette.find(name);
    if (builtIn != BuiltInContent().palette.end()) return builtIn->second;
    engine::Log::Warning("Content: no palette colour \"" + std::string(name) + "\"");
    return Hex(0xFF00FF);
}

// Null when the event has no sound, so the caller must check. The pointer leads into this object's
// own map and is good only while that entry lives.
const SoundSpec* ContentData::Sound(std::string_view event) const {
    auto it = sounds.find(event);
    return it != sounds.end() ? &it->second : nullptr;
}

// An unknown name gets the first set; null comes back only when there are no sets at all.
const SkySet* ContentData::Sky(std::string_view name) const {
    for (const SkySet& s : skies)
        if (s.name == name) return &s;
    return skies.empty() ? nullptr : &skies.front();
}

// The last band that starts at or below the level wins, which is right only because the starts
// rise: with starts of 1, 10 and 25, level 12 gets the band from 10. A level below 1 gets the
// first band. When this object has no scenery the built-in list is used, and it must hold at least
// one band.
const SceneryBand& ContentData::BandFor(int displayedLevel) const {
    const std::vector<SceneryBand>& bands = scenery.empty() ? BuiltInContent().scenery : scenery;
    const SceneryBand* found = &bands.front();
    for (const SceneryBand& b : bands)
        if (displayedLevel >= b.fromLevel) found = &b;
    return *found;
}

// The names cars.json may use for a model, each matched by a branch in CarModel.
const std::vector<std::string>& CarModels() {
    static const std::vector<std::string> models = {"hatch", "coupe",  "taxi",  "jeep",
                                                    "van",   "bubble", "racer", "truck"};
    return models;
}

// The events sounds.json may name; ReadSounds refuses a name that is not in this list, so a new
// event has to be added here first.
const std::vector<std::string>& SoundEvents() {
    static const std::vector<std::string> events = {
        "click",       "crash",        "coin",        "drive",     "stageWon", "lost",
        "barrierOpen", "barrierClose", "signalGreen", "signalRed", "train",    "flight"};
    return events;
}

// The order matters, as ReadContent applies the files in it. The palette comes before the UI,
// whose colours may name palette entries, and the sky before the scenery, whose bands name sky
// sets: read over empty data the other way round, the scenery would be refused.
const std::vector<std::string>& ContentFiles() {
    static const std::vector<std::string> files = {"palette.json", "cars.json",   "ui.json",
                                                   "sky.json",     "sounds.json", "scenery.json"};
    return files;
}

// An unknown name gives an empty view, which BuiltInContent takes for a missing file.
std::string_view BuiltInFile(std::string_view file) {
    for (std::size_t i = 0; i < kShippedContentCount; ++i)
        if (kShippedContent[i].name == file) return kShippedContent[i].Text();
    return {};
}

std::vector<std::string> BuiltInFiles() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kShippedContentCount; ++i)
        names.emplace_back(kShippedContent[i].name);
    return names;
}

// Read on the first call and kept for the life of the program; should several threads make that
// call at once, the language has one do the work while the others wait. It starts from an empty
// ContentData, so whatever the built-in files leave out stays at the type's defaults.
const ContentData& BuiltInContent() {
    static const ContentData data = [] {
        ContentRead read = ReadContent({}, [](const std::string& file) {
            const std::string_view text = BuiltInFile(file);
            return text.empty() ? std::nullopt : std::optional<std::string>(text);
        });
        // The tests check these files; a line here means the game was built from others.
        for (const ContentRead::Refusal& r : read.refused)
            engine::Log::Error("Content: the built-in " + r.file + " is " +
                               (r.error.empty() ? std::string("missing") : "refused: " + r.error));
        // A member is not moved from on return by itself; without the move all the lists and maps
        // would be copied.
        return std::move(read.data);
    }();
    return data;
}

// All or nothing: the file is read into a copy, which replaces data only after the last check. On
// false, data is as it was and error holds a message; on true, error is empty.
bool ApplyContentFile(ContentData& data, std::string_view file, std::string_view text,
                      std::string& error) {
    error.clear();
    // Checked before parsing, so an oversized file costs no parsing time or memory.
    if (text.size() > kMaxFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which is
    // tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    ContentData next = data;
    // Shares the caller's error text with all the readers below it. The empty path makes their
    // messages start at the file's first key.
    In root(j, "", error);
    bool ok = false;
    if (file == "cars.json")
        ok = ReadCars(root, next);
    else if (file == "palette.json")
        ok = ReadPalette(root, next);
    else if (file == "ui.json")
        ok = ReadUi(root, next);
    else if (file == "sky.json")
        ok = ReadSky(root, next);
    else if (file == "sounds.json")
        ok = ReadSounds(root, next);
    else if (file == "scenery.json")
        ok = ReadScenery(root, next);
    else
        error = "not a content file";
    // Either sign is enough to refuse the file, and the fallback word keeps the promise that a
    // refusal has a message.
    if (!ok || !error.empty()) {
        if (error.empty()) error = "refused";
        return false;
    }
    // A band's sky set must exist, whichever of the two files changed.
    for (const SceneryBand& band : next.scenery) {
        // Checked after every file, against the bands and sets in force at that moment. So a
        // sky.json that drops a set which the current bands still name is refused, even when the
        // scenery.json read after it no longer uses that set.
        bool found = false;
        for (const SkySet& s : next.skies) found = found || s.name == band.sky;
        if (!found) {
            error = "scenery band \"" + band.name + "\" names the sky set \"" + band.sky +
                    "\", which does not exist";
            return false;
        }
    }
    data = std::move(next);
    return true;
}

// Lays the files over base one by one, and text supplies each file's body or nothing when there is
// none. Each file is judged alone: a missing or refused one is noted and the rest are still
// applied, so the result is always whole enough to serve as base was.
ContentRead ReadContent(ContentData base,
                        const std::function<std::optional<std::string>(const std::string&)>& text) {
    ContentRead read{std::move(base), {}};
    for (const std::string& file : ContentFiles()) {
        const std::optional<std::string> body = text(file);
        if (!body) {
            read.refused.push_back({file, {}});
            continue;
        }
        std::string error;
        if (!ApplyContentFile(read.data, file, *body, error)) read.refused.push_back({file, error});
    }
    return read;
}

// The direct way: reads the data folder on the calling thread, logs what was not taken, and leaves
// the run's record alone.
ContentData LoadContent() {
    ContentRead read = ReadContent(BuiltInContent(), &DataFolderFile);
    Say(read);
    return std::move(read.data);
}

// Does not wait for a background read: until the run's content is settled it answers with the
// built-in one. A later SetContent replaces what the reference leads to, so do not keep pointers
// to its entries across such a call.
const ContentData& Content() {
    ContentRun* run = engine::RunScoped<ContentRun>::Find();
    return run && run->data ? *run->data : BuiltInContent();
}

// Wins over a background read still on its way, since ContentForBuild looks at the data first and
// then leaves the read's result untaken.
void SetContent(ContentData data) {
    Run().data = std::move(data);
}

void ReadContentInBackground() {
    ContentRun& run = Run();
    // Starts one read at most: nothing happens when the content is settled or a read is already
    // pending.
    if (run.data || run.pending.valid()) return;
    // The built-in content is copied on the calling thread and moved into the task, hence the
    // mutable lambda. The task itself neither logs refusals nor touches the run's record; both are
    // left to ContentForBuild.
    run.pending = engine::RunInBackground([base = BuiltInContent()]() mutable {
        return ReadContent(std::move(base), &DataFolderFile);
    });
}

// Settles the content for the run: it takes the background read if one was started, or reads the
// files on the spot, and later calls return the same data without reading again.
const ContentData& ContentForBuild() {
    ContentRun& run = Run();
    if (!run.data) {
        if (run.pending.valid()) {
            // Waits here if the read is not finished. Taking the result leaves the future invalid,
            // so it is taken, and its refusals logged, only once.
            ContentRead read = run.pending.get();
            Say(read);
            run.data = std::move(read.data);
        } else {
            run.data = LoadContent();
        }
    }
    return *run.data;
}

}  // namespace content
