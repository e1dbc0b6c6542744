#pragma once
// The persistent key-value store of integers, floats and strings, on SQLite in WAL mode.
// Reads come from an in-memory copy; every set is committed before it returns, so a killed
// process keeps what it set. Main thread only. The log is moved into the database file off the
// main thread (see Checkpointer), so a commit never pays for that copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Checkpointer;

enum class PrefType { Int = 0, Float = 1, String = 2 };

const char* PrefTypeName(PrefType type);

using PrefValue = std::variant<int, float, std::string>;

// ReadWrite creates the store, and sets aside a damaged file or one that is not a preference store
// (empty, or without the store's table). ReadOnly changes nothing on disk: a missing store reads
// as empty, one that cannot be read is reported (Problem()) and reads as empty.
enum class PrefAccess { ReadWrite, ReadOnly };

struct PrefEntry {
    std::string key;
    PrefValue value;
    PrefType Type() const { return static_cast<PrefType>(value.index()); }
};

class PrefStore {
public:
    static constexpr const char* kFileName = "prefs.db";
    static std::string PathIn(const std::string& dataDir);

    // Opens or creates the store at path. A file that SQLite cannot make sense of, or that is not
    // a preference store, is renamed aside (kept for inspection) and a fresh store is created. A
    // readable store that cannot be written (read-only folder, full disk) is opened read-only, so
    // the saved values still play, those in its log too. When nothing works the store lives in
    // memory for this run. Never fails.
    explicit PrefStore(const std::string& path, PrefAccess access = PrefAccess::ReadWrite);
    // An in-memory store that writes nothing.
    PrefStore();
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;
    const PrefValue* Find(std::string_view key) const;

    // Each set replaces whatever the key held, of any type. false when the write failed; the
    // stored and the cached value are then unchanged. A read-only store keeps the value for this
    // run only and answers false.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool Set(std::string_view key, PrefValue value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Asks for the write-ahead log to be moved into the database file, with a full sync, off the
    // main thread; returns at once. Closing the store moves what is left before it returns.
    bool Save();
    // Waits for the moves asked for so far (tests and tools).
    void FlushSaves();
    // How often the background copy started the log over itself, so that no set of the game
    // paid for the new log's sync (tests and tools).
    uint64_t LogRestartsInBackground() const;

    // Every entry, sorted by key.
    std::vector<PrefEntry> Entries() const;
    size_t Count() const { return _cache.size(); }

    const std::string& Path() const { return _path; }
    bool InMemory() const { return _path.empty(); }
    // Opened read-only, by request or because the store cannot be written.
    bool ReadOnly() const { return _readOnly; }
    // Why a store opened read-only by request could not be read; empty when it was read.
    const std::string& Problem() const { return _problem; }
    // Whether that is the file itself, damaged or not a preference store (a read-write open sets
    // such a file aside), rather than a file out of reach.
    bool ProblemIsTheFile() const { return !_problem.empty() && !_verdictOk; }
    // Where a damaged store was moved at open; empty when none was.
    const std::string& SetAsidePath() const { return _setAside; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Cache = std::unordered_map<std::string, PrefValue, Hash, std::equal_to<>>;

    bool CreateFresh(const std::string& path, std::string& error);
    bool HasContent(const std::string& path, std::string& error);
    bool OpenAt(const std::string& path, std::string& error);
    bool ReadFrom(const std::string& name, int flags, std::string& error);
    bool OpenReadOnlyAt(const std::string& path, std::string& error);
    bool ReadThroughCopy(const std::string& path, std::string& error);
    bool Check(std::string& error);
    bool SetupWritable(std::string& error);
    void LoadRow(sqlite3_stmt* select);
    bool OpenMemory();
    void Close();
    bool Prepare(std::string& error);
    bool Load(std::string& error);
    bool Exec(const char* sql, std::string& error);
    std::string SetAside(const std::string& path);
    void StartCheckpointer(const std::string& path);
    void StopCheckpointer();
    static int OnCommit(void* self, sqlite3* db, const char* name, int logFrames);

    std::string _path;
    std::string _setAside;
    std::string _problem;
    bool _verdictOk = true;  // false: the file is damaged or not a preference store
    bool _foreign = false;   // not a preference store
    bool _readOnly = false;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    Cache _cache;
    std::unique_ptr<Checkpointer> _checkpointer;
    int _logFrames = 0;  // log pages after the last commit
    int _askedAt = 0;    // log pages when a background pass was last asked for (0: not yet)
};

}  // namespace engine
