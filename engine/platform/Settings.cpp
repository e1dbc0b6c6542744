/*
 * Builds one TOML table from a defaults text and an optional config text, and answers typed reads
 * by dotted key from it. Load reads the files and passes them to LoadText, which parses the
 * defaults, runs the checks, lays the config over them and runs the checks again. This works on a
 * local table that replaces the loaded one only when everything has passed, so a refused load
 * leaves the earlier values in place. Checks have to be registered with AddCheck before the load
 * they should guard, since adding one does not test values already loaded.
 */
#include "engine/platform/Settings.h"

#include <toml++/toml.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"

namespace engine {

struct Settings::Impl {
    toml::table root;
    std::vector<std::pair<std::string, Settings::Check>> checks;
};

namespace {

// A null node and a date or time both give Other, so a caller that must tell them apart has to
// test the pointer itself, as Expect does.
SettingType TypeOfNode(const toml::node* n) {
    if (!n) return SettingType::Other;
    switch (n->type()) {
        case toml::node_type::string:
            return SettingType::String;
        case toml::node_type::integer:
            return SettingType::Integer;
        case toml::node_type::floating_point:
            return SettingType::Float;
        case toml::node_type::boolean:
            return SettingType::Boolean;
        case toml::node_type::table:
            return SettingType::Table;
        case toml::node_type::array:
            return SettingType::Array;
        default:
            return SettingType::Other;
    }
}

// Turns the parser's exception into a message with line and column; out is assigned only when the
// whole text parsed.
bool Parse(std::string_view text, std::string_view name, toml::table& out, std::string& error) {
    try {
        out = toml::parse(text, name);
        return true;
    } catch (const toml::parse_error& e) {
        std::ostringstream s;
        s << "Settings file " << name << " is malformed at line " << e.source().begin.line
          << ", column " << e.source().begin.column << ": " << e.description();
        error = s.str();
        return false;
    }
}

// Copies overlay into base. A key the defaults know must keep its type (an integer may stand
// for a float); a key they do not know is kept with a warning, as it is most likely a typo.
bool Overlay(toml::table& base, const toml::table& overlay, const std::string& prefix,
             std::string_view file, std::string& error) {
    for (auto&& [k, v] : overlay) {
        std::string key =
            prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
        toml::node* existing = base.get(k.str());
        if (!existing) {
            Log::Warning("Settings file " + std::string(file) + ": unknown setting " + key);
            v.visit([&, name = k.str()](auto&& value) { base.insert_or_assign(name, value); });
            continue;
        }
        SettingType want = TypeOfNode(existing), got = TypeOfNode(&v);
        // Tables merge key by key instead of being replaced: defaults x=1, y=2 under a config
        // table with only x=3 give x=3, y=2. On failure base may already hold some of the overlay,
        // which is why LoadText passes a local table.
        if (want == SettingType::Table && got == SettingType::Table) {
            if (!Overlay(*existing->as_table(), *v.as_table(), key, file, error)) return false;
            continue;
        }
        if (want == SettingType::Float && got == SettingType::Integer) {
            // Stored as a double so the key keeps the type the defaults gave it: a config value of
            // 2 becomes 2.0.
            base.insert_or_assign(k.str(), static_cast<double>(v.as_integer()->get()));
            continue;
        }
        if (want != got) {
            error = "Settings file " + std::string(file) + ": " + key + " must be " +
                    SettingTypeName(want) + ", not " + SettingTypeName(got);
            return false;
        }
        v.visit([&, name = k.str()](auto&& value) { base.insert_or_assign(name, value); });
    }
    return true;
}

bool IsBaseAddress(std::string_view s) {
    size_t scheme = s.starts_with("http://") ? 7 : s.starts_with("https://") ? 8 : 0;
    if (!scheme) return false;
    std::string_view rest = s.substr(scheme);
    size_t colon = rest.find(':');
    std::string_view host = rest.substr(0, colon);
    if (host.empty()) return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    if (colon == std::string_view::npos) return true;
    std::string_view port = rest.substr(colon + 1);
    int value = 0;
    auto [p, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // "host:" fails because there are no digits to read, "host:80x" because reading stops before
    // the end, and 0 or 65536 because of the range.
    return ec == std::errc() && p == port.data() + port.size() && value > 0 && value < 65536;
}

// The engine's own key, checked beyond its type.
bool CheckKnown(const toml::table& root, std::string& error) {
    // A missing or non-string kind passes here; only a string outside the three names is refused.
    if (auto kind = root.at_path("platform.kind").value<std::string>()) {
        if (*kind != "desktop" && *kind != "android" && *kind != "ios") {
            error = "Setting platform.kind must be desktop, android or ios, not \"" + *kind + "\"";
            return false;
        }
    }
    return true;
}

// A folder opens as a stream on Linux and reads as nothing, so it is refused by name.
bool ReadFile(const std::string& path, std::string& out, std::string& why) {
    std::error_code ec;
    // With ec given, a path that cannot be examined yields false instead of throwing, and the open
    // below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        why = " is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = " cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file sets the fail bit on s, not on in, so it counts as read and gives empty text.
    if (in.bad()) {
        why = " cannot be read";
        return false;
    }
    out = s.str();
    return true;
}

}  // namespace

const char* SettingTypeName(SettingType type) {
    switch (type) {
        case SettingType::String:
            return "a string";
        case SettingType::Integer:
            return "an integer";
        case SettingType::Float:
            return "a number";
        case SettingType::Boolean:
            return "a boolean";
        case SettingType::Table:
            return "a table";
        case SettingType::Array:
            return "an array";
        case SettingType::Other:
            return "a date or time";
    }
    return "a value";
}

// The constructor, destructor and moves are defined here because unique_ptr needs the complete
// Impl to create or delete it. A moved-from Settings has no Impl and must be assigned to before
// its getters are used.
Settings::Settings() : _impl(std::make_unique<Impl>()) {}
Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

Settings& Settings::Current() {
    static Settings settings;
    return settings;
}

std::string Settings::DefaultsPath(const std::string& assetsDir) {
    return (std::filesystem::path(assetsDir) / "settings.toml").string();
}

bool Settings::Load(const std::string& defaultsPath, const std::string& configPath,
                    std::string& error) {
    std::string defaults, config, why;
    if (!ReadFile(defaultsPath, defaults, why)) {
        error = "Settings file " + defaultsPath + why;
        return false;
    }
    // An empty configPath leaves config empty, and LoadText then skips the overlay, so the
    // defaults stand alone.
    if (!configPath.empty() && !ReadFile(configPath, config, why)) {
        error = "Settings file " + configPath + why;
        return false;
    }
    return LoadText(defaults, config, error, defaultsPath, configPath);
}

void Settings::AddCheck(std::string name, Check check) {
    // A replaced check keeps its place in the running order; a new name goes to the end.
    for (auto& [have, fn] : _impl->checks)
        if (have == name) {
            fn = std::move(check);
            return;
        }
    _impl->checks.emplace_back(std::move(name), std::move(check));
}

bool Settings::LoadText(std::string_view defaults, std::string_view config, std::string& error,
                        std::string_view defaultsName, std::string_view configName) {
    toml::table root, overlay;
    // Runs the built-in check on the local table, then the registered ones with that table swapped
    // in. The second swap happens whether they pass or not, so the loaded values return either
    // way.
    auto checked = [&](std::string_view fileName) {
        bool ok = CheckKnown(root, error);
        // The checks read the candidate through the getters; the loaded values come back after.
        std::swap(_impl->root, root);
        // Stops at the first refusal, whose message is the one reported. A check must not call
        // AddCheck, as growing the vector would invalidate this iterator.
        for (auto it = _impl->checks.begin(); ok && it != _impl->checks.end(); ++it)
            ok = it->second(*this, error);
        std::swap(_impl->root, root);
        if (!ok) error = "Settings file " + std::string(fileName) + ": " + error;
        return ok;
    };
    if (!Parse(defaults, defaultsName, root, error)) return false;
    // A bad value found after the overlay comes from the config: the defaults passed alone.
    if (!checked(defaultsName)) return false;
    if (!config.empty()) {
        if (!Parse(config, configName, overlay, error)) return false;
        if (!Overlay(root, overlay, "", configName, error)) return false;
        if (!checked(configName)) return false;
    }
    // The only lasting change to the values, reached after both texts have passed.
    _impl->root = std::move(root);
    return true;
}

namespace {
const toml::node* Find(const toml::table& root, std::string_view key) {
    return root.at_path(key).node();
}

// Only logs; the caller returns its own fallback. The message reads like "Setting a.b is a string,
// not an integer; using the default".
void WrongType(std::string_view key, SettingType want, const toml::node* n) {
    Log::Error("Setting " + std::string(key) + " is " + SettingTypeName(TypeOfNode(n)) + ", not " +
               SettingTypeName(want) + "; using the default");
}
}  // namespace

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    const toml::node* n = Find(_impl->root, key);
    if (!n) return std::string(fallback);
    if (auto v = n->value_exact<std::string>()) return *v;
    WrongType(key, SettingType::String, n);
    return std::string(fallback);
}

int64_t Settings::GetInt(std::string_view key, int64_t fallback) const {
    const toml::node* n = Find(_impl->root, key);
    if (!n) return fallback;
    // value_exact does not convert, so a float such as 2.0 is reported as the wrong type and gives
    // the fallback.
    if (auto v = n->value_exact<int64_t>()) return *v;
    WrongType(key, SettingType::Integer, n);
    return fallback;
}

double Settings::GetFloat(std::string_view key, double fallback) const {
    const toml::node* n = Find(_impl->root, key);
    if (!n) return fallback;
    if (auto v = n->value_exact<double>()) return *v;
    // Overlay turns config integers into floats only where the default is a float; a default
    // itself written as 2 is still an integer and is converted here.
    if (auto i = n->value_exact<int64_t>()) return static_cast<double>(*i);
    WrongType(key, SettingType::Float, n);
    return fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
    const toml::node* n = Find(_impl->root, key);
    if (!n) return fallback;
    if (auto v = n->value_exact<bool>()) return *v;
    WrongType(key, SettingType::Boolean, n);
    return fallback;
}

std::vector<std::string> Settings::GetStringArray(std::string_view key) const {
    std::vector<std::string> out;
    const toml::node* n = Find(_impl->root, key);
    if (!n) return out;
    const toml::array* a = n->as_array();
    if (!a) {
        WrongType(key, SettingType::Array, n);
        return out;
    }
    for (const toml::node& item : *a) {
        // One item that is not a string discards the whole list, including the strings already
        // collected, so callers never get a partial one.
        auto s = item.value_exact<std::string>();
        if (!s) {
            Log::Error("Setting " + std::string(key) + " must hold strings only; using none");
            return {};
        }
        out.push_back(*s);
    }
    return out;
}

// True for a key of whatever type, tables included, and so tells a missing key from a date, which
// TypeOf cannot.
bool Settings::Has(std::string_view key) const {
    return Find(_impl->root, key) != nullptr;
}

SettingType Settings::TypeOf(std::string_view key) const {
    return TypeOfNode(Find(_impl->root, key));
}

std::vector<std::string> Settings::Keys(std::string_view tableKey) const {
    std::vector<std::string> out;
    // An empty tableKey means the top level; otherwise t stays null when the key is missing or not
    // a table, and the result is empty.
    const toml::table* t = tableKey.empty() ? &_impl->root : nullptr;
    if (!t)
        if (const toml::node* n = Find(_impl->root, tableKey)) t = n->as_table();
    if (!t) return out;
    for (auto&& [k, v] : *t) out.emplace_back(k.str());
    return out;
}

bool Settings::ExpectBaseAddress(std::string_view key, std::string& error) const {
    const toml::node* n = Find(_impl->root, key);
    const std::string* value = n && n->is_string() ? &n->as_string()->get() : nullptr;
    // Lenient about absence and type, so a module that requires the address calls Expect with
    // String as well, and tests for empty text itself.
    if (!value || value->empty() || IsBaseAddress(*value)) return true;
    error = "Setting " + std::string(key) + " must be a base address such as " +
            "http://host:port (scheme, host, optional port, no path), not \"" + *value + "\"";
    return false;
}

bool Settings::Expect(std::string_view key, SettingType type, std::string& error) const {
    const toml::node* n = Find(_impl->root, key);
    SettingType got = TypeOfNode(n);
    if (got == type || (type == SettingType::Float && got == SettingType::Integer)) return true;
    // The node, not the type, picks the message, because a missing key and a date both have type
    // Other.
    error = n ? "Setting " + std::string(key) + " must be " + SettingTypeName(type) + ", not " +
                    SettingTypeName(got)
              : "Setting " + std::string(key) + " is missing";
    return false;
}

}  // namespace engine
