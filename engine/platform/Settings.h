#pragma once
// The settings file: TOML defaults shipped in assets/settings.toml, overlaid by the file given with
// --config. The defaults also fix each known key's type, so a config file that gives a key the
// wrong type is refused at start, naming the key. Later modules add their own tables to the
// defaults and read them with the dotted-key getters.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SettingType { String, Integer, Float, Boolean, Table, Array, Other };

class Settings {
public:
    Settings();
    ~Settings();
    Settings(Settings&&) noexcept;
    Settings& operator=(Settings&&) noexcept;

    // The process's settings, loaded by the launcher.
    static Settings& Current();
    static std::string DefaultsPath(const std::string& assetsDir);

    // Loads the defaults file and overlays configPath (when not empty). On failure nothing
    // changes and error holds a message naming the file and, where there is one, the key.
    bool Load(const std::string& defaultsPath, const std::string& configPath, std::string& error);
    // The same from texts; the names stand for the files in messages.
    bool LoadText(std::string_view defaults, std::string_view config, std::string& error,
                  std::string_view defaultsName = "defaults",
                  std::string_view configName = "config");

    // Getters take dotted keys ("endpoints.levels"). A missing key gives the fallback; a key of
    // another type logs an error and gives the fallback. Integers read as floats.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
    double GetFloat(std::string_view key, double fallback = 0.0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    std::vector<std::string> GetStringArray(std::string_view key) const;

    bool Has(std::string_view key) const;
    SettingType TypeOf(std::string_view key) const;  // Other when missing
    // Keys directly under a table, sorted; empty when key is not a table.
    std::vector<std::string> Keys(std::string_view tableKey) const;
    // For a module's own checks at start: false with a message naming the key when key is
    // missing or of another type.
    bool Expect(std::string_view key, SettingType type, std::string& error) const;
    // True when key is missing, not a string, empty or a base address such as http://host:port
    // (scheme, host, optional port, no path); else false with a message naming the key.
    bool ExpectBaseAddress(std::string_view key, std::string& error) const;

    // A module checks the keys it owns here, beyond their type: each check runs on the defaults
    // and again after the overlay, reading the candidate values through these getters; false
    // with a message naming the key refuses the file, which is then named in front. A check of
    // the same name replaces the one before.
    using Check = std::function<bool(const Settings& candidate, std::string& error)>;
    void AddCheck(std::string name, Check check);

    struct Impl;
    const Impl& impl() const { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

const char* SettingTypeName(SettingType type);

}  // namespace engine
