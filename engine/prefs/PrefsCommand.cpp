/*
 * Runs one verb of the command against the store in a data folder. The arguments are checked
 * first, so a malformed call returns 2 before the folder is looked at. The store is then opened
 * read-only in a scope of its own, which answers list and get and turns away a damaged or
 * unreadable file. A change goes on to take the folder lock and opens the store a second time, for
 * writing.
 */
#include "engine/prefs/PrefsCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>

#include "engine/platform/FolderLock.h"

namespace engine {
namespace {

// Fills out with the kind of value that type names. The whole text must be used up: "12" gives 12,
// while "12x" stops at the x, leaves p short of end and fails. from_chars skips no blanks and
// takes no plus sign, so " 5" and "+5" fail too. out is untouched on failure.
bool Parse(const std::string& type, const std::string& text, PrefValue& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (type == "int") {
        int v = 0;
        auto [p, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || p != end || text.empty()) return false;
        out = v;
        return true;
    }
    if (type == "float") {
        float v = 0;
        auto [p, ec] = std::from_chars(begin, end, v);
        // from_chars reads "inf" and "nan" as floats; the isfinite test is what turns them down.
        if (ec != std::errc() || p != end || text.empty() || !std::isfinite(v)) return false;
        out = v;
        return true;
    }
    if (type != "string") return false;
    out = text;
    return true;
}

constexpr const char* kUsage =
    "usage: prefs list | get KEY | set [--force] KEY int|float|string VALUE | delete KEY | clear";

// Why the data folder cannot be looked into; empty when it can, or when it does not exist yet
// (then nothing is stored there).
std::string FolderProblem(const std::string& dataDir) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder passes as a folder.
    if (::stat(dataDir.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    return S_ISDIR(st.st_mode) ? "" : "it is not a folder";
}

}  // namespace

std::string FormatPrefValue(const PrefEntry& entry) {
    if (const int* i = std::get_if<int>(&entry.value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&entry.value)) {
        char buf[32];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *f);
        return ec == std::errc() ? std::string(buf, p) : std::string();
    }
    // A new alternative in PrefValue needs a branch above, since std::get throws on anything but a
    // string here.
    return std::get<std::string>(entry.value);
}

// The backslash is doubled as well, so a text with a real tab and one with a backslash and a t
// stay distinct. Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable.
std::string EscapeListField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed: the byte 0xc3 would then be negative, pass the test below 0x20
        // and be escaped.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\x";
                    // High four bits first: 0x1b is written as \x1b.
                    out += kHex[u >> 4];
                    out += kHex[u & 0xf];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out) {
    return RunPrefsCommand(args, dataDir, out, std::cerr);
}

// The --force of the usage text arrives as the force parameter. Left in args it would make five
// items and fail the shape test for set.
int RunPrefsCommand(const std::vector<std::string>& args, const std::string& dataDir,
                    std::ostream& out, std::ostream& err, bool force) {
    const std::string verb = args.empty() ? std::string() : args[0];
    const size_t n = args.size();
    bool shapeOk = (verb == "list" && n == 1) || (verb == "get" && n == 2) ||
                   (verb == "set" && n == 4) || (verb == "delete" && n == 2) ||
                   (verb == "clear" && n == 1);
    if (!shapeOk || (force && verb != "set")) {
        err << kUsage << '\n';
        return 2;
    }
    PrefValue parsed;
    if (verb == "set") {
        if (args[1].empty()) {
            err << "prefs set: the key must not be empty\n";
            return 2;
        }
        if (!Parse(args[2], args[3], parsed)) {
            err << "prefs set: \"" << args[3] << "\" is not a valid " << args[2]
                << " (types: int, float, string)\n";
            return 2;
        }
    }
    if (const std::string why = FolderProblem(dataDir); !why.empty()) {
        err << "prefs: the data folder " << dataDir << " cannot be used (" << why << ")\n";
        return 3;
    }

    const std::string path = PrefStore::PathIn(dataDir);
    {
        // The inspector looks before it touches: a damaged store is reported, never set aside.
        PrefStore look(path, PrefAccess::ReadOnly);
        if (look.ProblemIsTheFile()) {
            err << "prefs: the store " << path << " is damaged or not a preference store ("
                << look.Problem() << "); it was left as it is (the game sets such a file aside)\n";
            return 3;
        }
        if (!look.Problem().empty()) {
            err << "prefs: the store " << path << " cannot be read (" << look.Problem()
                << "); it was left as it is\n";
            return 3;
        }
        if (verb == "list") {
            for (const PrefEntry& e : look.Entries())
                out << EscapeListField(e.key) << '\t' << PrefTypeName(e.Type()) << '\t'
                    << EscapeListField(FormatPrefValue(e)) << '\n';
            return 0;
        }
        if (verb == "get") {
            // An absent key prints nothing and returns 1, which a script can tell from a stored
            // empty string: that prints a bare newline and returns 0.
            const PrefValue* v = look.Find(args[1]);
            if (!v) return 1;
            out << FormatPrefValue({args[1], *v}) << '\n';
            return 0;
        }
    }
    // Declared before the store, so it is destroyed after it.
    FolderLock lock;
    std::string why;
    if (lock.Acquire(dataDir, why) == FolderLock::Result::Busy) {
        err << "prefs: the data folder " << dataDir
            << " is in use by a running game; close it before changing the store\n";
        return 4;
    }
    PrefStore store(path);
    if (store.InMemory() || store.ReadOnly()) {
        err << "prefs: the store " << path << " cannot be written\n";
        return 2;
    }
    // Asked of the store opened under the lock, as the file may have changed since the first look.
    // Verbs other than set get null and skip the test. The casts need PrefType to list its kinds
    // in the order of PrefValue's alternatives.
    if (const PrefValue* stored = verb == "set" ? store.Find(args[1]) : nullptr;
        stored && stored->index() != parsed.index() && !force) {
        // The game reads a key as one type; another one reads as absent and hides the value.
        err << "prefs set: " << args[1] << " is stored as "
            << PrefTypeName(static_cast<PrefType>(stored->index())) << ", not "
            << PrefTypeName(static_cast<PrefType>(parsed.index()))
            << "; add --force to change its type\n";
        return 2;
    }
    bool ok = verb == "set"      ? store.Set(args[1], std::move(parsed))
              : verb == "delete" ? store.DeleteKey(args[1])
                                 : store.DeleteAll();
    if (!ok) {
        err << "prefs " << verb << ": the store could not be written\n";
        return 2;
    }
    store.Save();
    return 0;
}

}  // namespace engine
