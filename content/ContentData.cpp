#include "content/ContentData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "content/MeshKit.h"
#include "engine/log/Log.h"
#include "engine/platform/Resources.h"

namespace content {

namespace {

using engine::Color;
using engine::Vec2;
using nlohmann::json;

constexpr size_t kMaxFileBytes = 256 * 1024;
constexpr size_t kMaxText = 200;
constexpr size_t kMaxCars = 64;
constexpr int kMaxCost = 1'000'000'000;
constexpr float kMaxUnits = 10000;

// Reads one JSON value at a key path; the first failure is kept, later reads do nothing.
class In {
public:
    In(const json& j, std::string path, std::string& error)
        : j_(j), path_(std::move(path)), error_(error) {}

    bool ok() const { return error_.empty(); }
    const json& value() const { return j_; }
    const std::string& path() const { return path_; }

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
                In(v, Join(key), error_).Fail("unknown key");
                return false;
            }
        }
        return true;
    }
    bool Has(std::string_view key) const { return j_.is_object() && j_.contains(key); }
    In At(std::string_view key) { return In(j_.at(std::string(key)), Join(key), error_); }
    In Item(size_t i) { return In(j_.at(i), path_ + "[" + std::to_string(i) + "]", error_); }

    bool Array(size_t lo, size_t hi) {
        if (!ok()) return false;
        if (!j_.is_array()) return Fail("expected a list");
        if (j_.size() < lo || j_.size() > hi)
            return Fail("expected a list of " + std::to_string(lo) + " to " + std::to_string(hi) +
                        " entries");
        return true;
    }
    bool Int(int& out, int lo, int hi) {
        if (!ok()) return false;
        if (!j_.is_number_integer())
            return Fail("expected an integer from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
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
        if (s.size() < minLength || s.size() > maxLength)
            return Fail("expected a text of " + std::to_string(minLength) + " to " +
                        std::to_string(maxLength) + " bytes");
        out = s;
        return true;
    }
    // A shipped file: a relative path that stays inside the data folder.
    bool DataPath(std::string& out) {
        if (!String(out)) return false;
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
        if (!s.empty() && s[0] != '#' && palette) {
            auto it = palette->find(s);
            if (it == palette->end()) return Fail("no palette colour named \"" + s + "\"");
            out = it->second;
            return true;
        }
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        const bool alpha = s.size() == 9;
        const unsigned rgb = static_cast<unsigned>(alpha ? v >> 8 : v);
        out = Hex(rgb, alpha ? static_cast<float>(v & 0xFF) / 255.0f : 1.0f);
        return true;
    }
    bool Pair(Vec2& out, float lo, float hi) {
        if (!Array(2, 2)) return false;
        return Item(0).Float(out.x, lo, hi) && Item(1).Float(out.y, lo, hi);
    }

private:
    std::string Join(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }
    static std::string Num(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }

    const json& j_;
    std::string path_;
    std::string& error_;
};

// Two-space indents, with lists of plain values kept on one line, as a designer reads them.
void Pretty(const json& j, int depth, std::string& out) {
    const std::string pad(static_cast<size_t>(depth) * 2, ' '), inner = pad + "  ";
    auto flat = [](const json& a) {
        for (const json& v : a)
            if (v.is_structured()) return false;
        return true;
    };
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t i = 0;
        for (const auto& [key, v] : j.items()) {
            out += inner + json(key).dump() + ": ";
            Pretty(v, depth + 1, out);
            out += ++i < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else if (j.is_array() && !j.empty() && !flat(j)) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += inner;
            Pretty(j[i], depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else if (j.is_array()) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
        out += "]";
    } else {
        out += j.dump();
    }
}

std::string HexText(const Color& c) {
    auto byte = [](float v) {
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    char buf[16];
    if (byte(c.a) == 255)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b),
                      byte(c.a));
    return buf;
}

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
            for (const char* key : {"model", "name", "cost", "body", "trim", "wreck"})
                if (!c.Has(key)) return c.Fail(std::string("needs \"") + key + "\"");
            CarSpec car;
            if (!c.At("model").String(car.model)) return false;
            const auto& models = CarModels();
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
        auto failSet = [&](const std::string& what) {
            return root.Has("randomBuy") ? root.At("randomBuy").Item(i).At("cars").Fail(what)
                                         : root.Fail(what);
        };
        int price = 0;
        for (int index : offer.cars) {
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

bool ReadPalette(In root, ContentData& out) {
    if (!root.Object({"colors"})) return false;
    if (!root.Has("colors")) return true;
    In colors = root.At("colors");
    if (!colors.value().is_object()) return colors.Fail("expected an object");
    if (colors.value().size() > 256) return colors.Fail("more than 256 colours");
    std::map<std::string, Color, std::less<>> palette = out.palette;
    for (const auto& [name, v] : colors.value().items()) {
        if (name.empty() || name.size() > 40 || name[0] == '#')
            return colors.At(name).Fail("a colour name is 1 to 40 bytes, not starting with #");
        Color c;
        if (!colors.At(name).Colour(c)) return false;
        palette[name] = c;
    }
    out.palette = std::move(palette);
    return true;
}

bool ReadUi(In root, ContentData& out) {
    if (!root.Object({"elements"})) return false;
    if (!root.Has("elements")) return true;
    In elements = root.At("elements");
    if (!elements.value().is_object()) return elements.Fail("expected an object");
    std::map<std::string, UiSpec, std::less<>> ui;
    for (const auto& [key, unused] : elements.value().items()) {
        In e = elements.At(key);
        if (!e.Object(
                {"anchorMin", "anchorMax", "size", "position", "font", "bold", "color", "text"}))
            return false;
        UiSpec s;
        auto pair = [&e](const char* name, std::optional<Vec2>& field, float lo, float hi) {
            if (!e.Has(name)) return true;
            Vec2 v{};
            if (!e.At(name).Pair(v, lo, hi)) return false;
            field = v;
            return true;
        };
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
            if (!e.At("color").Colour(c, &out.palette)) return false;
            s.color = c;
        }
        if (e.Has("text")) {
            std::string text;
            if (!e.At("text").String(text, 0)) return false;
            s.text = text;
        }
        ui[key] = std::move(s);
    }
    out.ui = std::move(ui);
    return true;
}

bool ReadSky(In root, ContentData& out) {
    if (!root.Object({"sets"})) return false;
    if (!root.Has("sets")) return true;
    In sets = root.At("sets");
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

bool ReadSounds(In root, ContentData& out) {
    if (!root.Object({"events"})) return false;
    if (!root.Has("events")) return true;
    In events = root.At("events");
    if (!events.value().is_object()) return events.Fail("expected an object");
    std::map<std::string, SoundSpec, std::less<>> sounds = out.sounds;
    const auto& known = SoundEvents();
    for (const auto& [name, v] : events.value().items()) {
        In e = events.At(name);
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

ContentData MakeBuiltIn() {
    ContentData d;
    auto car = [&d](const char* model, const char* name, int cost, unsigned body, unsigned trim,
                    unsigned wreck, const char* picture) {
        d.cars.push_back({model, name, cost, Hex(body), Hex(trim), Hex(wreck), picture});
    };
    car("hatch", "Teal Runner", 0, 0x2EC4B6, 0xE8FFFB, 0x1B7A71, "cars/teal.png");
    car("coupe", "Cherry Coupe", 500, 0xE63946, 0xFFD6D9, 0x8C1C25, "cars/cherry.png");
    car("taxi", "Sunny Cab", 500, 0xFFC928, 0x2A2A30, 0xB38600, "cars/sunny.png");
    car("jeep", "Forest Jeep", 500, 0x3E8E41, 0xC8B48A, 0x24552A, "cars/forest.png");
    car("van", "Harbour Van", 500, 0x3A86FF, 0xFFFFFF, 0x1D4C99, "cars/harbour.png");
    car("bubble", "Pink Bubble", 1500, 0xFF7EB6, 0xFFF0F7, 0xB0426F, "cars/bubble.png");
    car("racer", "Night Racer", 1500, 0x5B3FA8, 0xFFD23F, 0x2E1F5C, "cars/racer.png");
    car("truck", "Gelato Truck", 1500, 0xF4F1E8, 0xFF9EC7, 0x9A8F78, "cars/gelato.png");
    d.randomBuy = {{{0, 1, 2, 3, 4}, "RANDOM CAR", Hex(0x2BB673)},
                   {{0, 5, 6, 7}, "RANDOM SPECIAL", Hex(0xFF8C42)}};

    const std::pair<const char*, unsigned> palette[] = {
        {"ink", 0x1E2535},       {"panel", 0x26304A},       {"card", 0x34405E},
        {"go", 0x2BB673},        {"action", 0x3A86FF},      {"warm", 0xFF8C42},
        {"gold", 0xFFD23F},      {"reward", 0x9D4EDD},      {"alert", 0xFF3B5C},
        {"mist", 0xD0D8E8},      {"white", 0xFFFFFF},       {"asphalt", 0x4A5264},
        {"marking", 0xF4F2EA},   {"hazard", 0xFFC928},      {"black", 0x2A2A30},
        {"concrete", 0xE2DCCD},  {"ballast", 0x8E8579},     {"tie", 0x7A5230},
        {"steel", 0xD4DAE3},     {"red", 0xE63946},         {"snow", 0xFAFAF7},
        {"pole", 0x59606E},      {"glass", 0x2C3E57},       {"tyre", 0x26262B},
        {"signalRed", 0xFF3B3B}, {"signalGreen", 0x39FF6A}, {"cardLight", 0xE9EEF6}};
    for (auto [name, rgb] : palette) d.palette[name] = Hex(rgb);

    // Horizon first, zenith second.
    d.skies = {{"meadow",
                {{Hex(0xFFE8D6), Hex(0x6CB8F0)},
                 {Hex(0xE0F7E9), Hex(0x4FB0C6)},
                 {Hex(0xFFF1C9), Hex(0xF79D65)},
                 {Hex(0xEDE3FF), Hex(0x7B8CDE)},
                 {Hex(0xD8F3FF), Hex(0x3A86FF)},
                 {Hex(0xFFE0E9), Hex(0x9D7BD8)},
                 {Hex(0xFDF6D8), Hex(0x58C4A4)},
                 {Hex(0xFFD9B3), Hex(0xE76F51)}}},
               {"autumn",
                {{Hex(0xFFE3C2), Hex(0xE9865A)},
                 {Hex(0xFFF0D9), Hex(0xC97B63)},
                 {Hex(0xFBE7C6), Hex(0x9C89B8)},
                 {Hex(0xFFDCC2), Hex(0xD1603D)}}},
               {"dunes",
                {{Hex(0xFFF3D6), Hex(0x4BA3E3)},
                 {Hex(0xFFE9C7), Hex(0x3E8ED0)},
                 {Hex(0xFFE0B8), Hex(0xF2A65A)},
                 {Hex(0xFFF6E0), Hex(0x5DB7DE)}}},
               {"frost",
                {{Hex(0xF4FBFF), Hex(0x7FB3E6)},
                 {Hex(0xEAF4FF), Hex(0x9AA8E8)},
                 {Hex(0xF0F7FA), Hex(0x6FA8C9)},
                 {Hex(0xFFF0F5), Hex(0xA08BD6)}}}};

    auto sound = [&d](const char* event, const char* file, float volume) {
        d.sounds[event] = {file, volume};
    };
    sound("click", "sounds/click.wav", 1);
    sound("crash", "sounds/boom.wav", 1);
    sound("coin", "sounds/carparked.wav", 1);
    sound("drive", "sounds/drive.wav", 0.4f);
    sound("stageWon", "sounds/stagewon.wav", 1);
    sound("lost", "sounds/lost.wav", 1);
    sound("barrierOpen", "sounds/barrier-open.wav", 0.7f);
    sound("barrierClose", "sounds/barrier-close.wav", 0.6f);
    sound("signalGreen", "sounds/signal-green.wav", 0.6f);
    sound("signalRed", "sounds/signal-red.wav", 0.6f);

    auto band = [&d](int from, const char* name, const char* sky, unsigned grass,
                     unsigned grassDark, unsigned soil, unsigned rock, unsigned rockDark,
                     unsigned trunk, unsigned leaf, unsigned leafLight,
                     std::vector<unsigned> flowers) {
        SceneryBand b{from,      name,          sky,        Hex(grass), Hex(grassDark), Hex(soil),
                      Hex(rock), Hex(rockDark), Hex(trunk), Hex(leaf),  Hex(leafLight), {}};
        for (unsigned f : flowers) b.flowers.push_back(Hex(f));
        d.scenery.push_back(std::move(b));
    };
    band(1, "meadow", "meadow", 0x86CF5A, 0x6BB545, 0xB9824F, 0xD39A63, 0xB27B4E, 0x8A5A36,
         0x2FA35A, 0x4CC46E, {0xFF6B9A, 0xFFD166, 0xFFFFFF, 0xB388FF});
    band(6, "autumn", "autumn", 0xB5C95A, 0x97AC45, 0xA8714A, 0xC98E5E, 0xA56F48, 0x6E4428,
         0xE07A2E, 0xF2B53A, {0xFFE066, 0xE63946, 0xFFFFFF, 0xFF9F1C});
    band(11, "dunes", "dunes", 0xE9CF8F, 0xD7B774, 0xC99A5B, 0xE2B071, 0xC2894F, 0x7A5A3A, 0x5E9E4B,
         0x7DBA5A, {0xFF6B6B, 0xFFD166, 0xF4A261, 0xFFFFFF});
    band(16, "frost", "frost", 0xEEF5FA, 0xCFDFEA, 0x9AA6B2, 0xB8C4CF, 0x98A5B3, 0x6B5444, 0x2E7D5B,
         0x3E9A72, {0xBDE0FE, 0xFFFFFF, 0xCDB4DB, 0xA2D2FF});
    return d;
}

ContentData& Current() {
    static ContentData data = BuiltInContent();
    return data;
}

}  // namespace

engine::Color ContentData::Color(std::string_view name) const {
    auto it = palette.find(name);
    if (it != palette.end()) return it->second;
    auto builtIn = BuiltInContent().palette.find(name);
    if (builtIn != BuiltInContent().palette.end()) return builtIn->second;
    engine::Log::Warning("Content: no palette colour \"" + std::string(name) + "\"");
    return Hex(0xFF00FF);
}

const SoundSpec* ContentData::Sound(std::string_view event) const {
    auto it = sounds.find(event);
    return it != sounds.end() ? &it->second : nullptr;
}

const SkySet* ContentData::Sky(std::string_view name) const {
    for (const SkySet& s : skies)
        if (s.name == name) return &s;
    return skies.empty() ? nullptr : &skies.front();
}

const SceneryBand& ContentData::BandFor(int displayedLevel) const {
    const std::vector<SceneryBand>& bands = scenery.empty() ? BuiltInContent().scenery : scenery;
    const SceneryBand* found = &bands.front();
    for (const SceneryBand& b : bands)
        if (displayedLevel >= b.fromLevel) found = &b;
    return *found;
}

const std::vector<std::string>& CarModels() {
    static const std::vector<std::string> models = {"hatch", "coupe",  "taxi",  "jeep",
                                                    "van",   "bubble", "racer", "truck"};
    return models;
}

const std::vector<std::string>& SoundEvents() {
    static const std::vector<std::string> events = {
        "click", "crash",       "coin",         "drive",       "stageWon",
        "lost",  "barrierOpen", "barrierClose", "signalGreen", "signalRed"};
    return events;
}

const std::vector<std::string>& ContentFiles() {
    static const std::vector<std::string> files = {"palette.json", "cars.json",   "ui.json",
                                                   "sky.json",     "sounds.json", "scenery.json"};
    return files;
}

const ContentData& BuiltInContent() {
    static const ContentData data = MakeBuiltIn();
    return data;
}

bool ApplyContentFile(ContentData& data, std::string_view file, std::string_view text,
                      std::string& error) {
    error.clear();
    if (text.size() > kMaxFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    ContentData next = data;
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
    if (!ok || !error.empty()) {
        if (error.empty()) error = "refused";
        return false;
    }
    // A band's sky set must exist, whichever of the two files changed.
    for (const SceneryBand& band : next.scenery) {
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

ContentData LoadContent() {
    ContentData data = BuiltInContent();
    for (const std::string& file : ContentFiles()) {
        const std::string path = "content/" + file;
        if (!engine::Resources::Exists(path)) {
            engine::Log::Warning("Content file " + file + " is missing; the built-in one serves");
            continue;
        }
        std::string error;
        if (!ApplyContentFile(data, file, engine::Resources::LoadText(path), error))
            engine::Log::Error("Content file " + file + " refused: " + error +
                               "; the built-in one serves");
    }
    return data;
}

const ContentData& Content() {
    return Current();
}

void SetContent(ContentData data) {
    Current() = std::move(data);
}

std::string WriteContentFile(const ContentData& data, std::string_view file) {
    json j = json::object();
    // Floats as the short decimals they were written as.
    auto num = [](float v) { return std::round(static_cast<double>(v) * 1000) / 1000; };
    auto pair = [num](const Vec2& v) { return json::array({num(v.x), num(v.y)}); };
    if (file == "cars.json") {
        json cars = json::array();
        for (const CarSpec& c : data.cars) {
            json car = {{"model", c.model},        {"name", c.name},
                        {"cost", c.cost},          {"body", HexText(c.body)},
                        {"trim", HexText(c.trim)}, {"wreck", HexText(c.wreck)}};
            if (!c.picture.empty()) car["picture"] = c.picture;
            cars.push_back(car);
        }
        json offers = json::array();
        for (const RandomBuySpec& o : data.randomBuy)
            offers.push_back(
                {{"cars", o.cars}, {"caption", o.caption}, {"color", HexText(o.color)}});
        j = {{"cars", cars}, {"randomBuy", offers}};
    } else if (file == "palette.json") {
        json colors = json::object();
        for (const auto& [name, c] : data.palette) colors[name] = HexText(c);
        j = {{"colors", colors}};
    } else if (file == "ui.json") {
        json elements = json::object();
        for (const auto& [key, s] : data.ui) {
            json e = json::object();
            if (s.anchorMin) e["anchorMin"] = pair(*s.anchorMin);
            if (s.anchorMax) e["anchorMax"] = pair(*s.anchorMax);
            if (s.size) e["size"] = pair(*s.size);
            if (s.position) e["position"] = pair(*s.position);
            if (s.font) e["font"] = *s.font;
            if (s.bold) e["bold"] = *s.bold;
            if (s.color) e["color"] = HexText(*s.color);
            if (s.text) e["text"] = *s.text;
            elements[key] = e;
        }
        j = {{"elements", elements}};
    } else if (file == "sky.json") {
        json sets = json::array();
        for (const SkySet& s : data.skies) {
            json pairs = json::array();
            for (const auto& [h, z] : s.pairs) pairs.push_back({HexText(h), HexText(z)});
            sets.push_back({{"name", s.name}, {"pairs", pairs}});
        }
        j = {{"sets", sets}};
    } else if (file == "sounds.json") {
        json events = json::object();
        for (const auto& [name, s] : data.sounds)
            events[name] = {{"file", s.file}, {"volume", num(s.volume)}};
        j = {{"events", events}};
    } else if (file == "scenery.json") {
        json bands = json::array();
        for (const SceneryBand& b : data.scenery) {
            json flowers = json::array();
            for (const Color& f : b.flowers) flowers.push_back(HexText(f));
            bands.push_back({{"fromLevel", b.fromLevel},
                             {"name", b.name},
                             {"sky", b.sky},
                             {"grass", HexText(b.grass)},
                             {"grassDark", HexText(b.grassDark)},
                             {"soil", HexText(b.soil)},
                             {"rock", HexText(b.rock)},
                             {"rockDark", HexText(b.rockDark)},
                             {"trunk", HexText(b.trunk)},
                             {"leaf", HexText(b.leaf)},
                             {"leafLight", HexText(b.leafLight)},
                             {"flowers", flowers}});
        }
        j = {{"bands", bands}};
    }
    std::string text;
    Pretty(j, 0, text);
    return text + "\n";
}

}  // namespace content
