#pragma once
// Shared by the engine runtime tests: a headless engine on its virtual clock, a component that
// writes every hook it receives into a journal, and a recorder of engine log messages.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace coretest {

using Journal = std::vector<std::string>;

// Records "<id>.<Hook>" for each hook; the per-frame hooks can be left out to keep journals short.
class Recorder : public engine::Component {
public:
    Recorder(Journal* journal, std::string id, bool frameHooks = true)
        : journal_(journal), id_(std::move(id)), frameHooks_(frameHooks) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (frameHooks_) Note("FixedUpdate");
    }
    void Update() override {
        ++updates;
        if (frameHooks_) Note("Update");
    }
    void LateUpdate() override {
        if (frameHooks_) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    int updates = 0;

private:
    void Note(const char* hook) { journal_->push_back(id_ + "." + hook); }
    Journal* journal_;
    std::string id_;
    bool frameHooks_;
};

inline std::string Join(const Journal& j) {
    std::ostringstream out;
    for (size_t i = 0; i < j.size(); ++i) out << (i ? " " : "") << j[i];
    return out.str();
}

// A fresh headless engine per test. The frame time defaults to the fixed step, so each frame
// runs exactly one FixedUpdate. The engine goes first at teardown, and its last hooks still
// write into `j`; a fixture whose own members are used by components resets `engine_` in its
// destructor.
class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(double frameTime = 0.02) {
        engine::EngineConfig cfg;
        cfg.virtualClock = true;
        cfg.frameTime = frameTime;
        cfg.seed = 7;
        engine_ = std::make_unique<engine::Engine>(cfg);
    }
    ~EngineTest() override { engine_.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step();
    }
    engine::World& world() { return engine_->world(); }

    Journal j;
    std::unique_ptr<engine::Engine> engine_;
};

class LogRecorder {
public:
    struct Entry {
        std::string message;
        std::string stackTrace;
        engine::LogType type;
        std::thread::id thread;
    };

    // Records the stack traces of the kinds in withStackTrace.
    explicit LogRecorder(std::initializer_list<engine::LogType> withStackTrace = {}) {
        id_ = engine::Log::AddCallback(
            [this](const std::string& m, const std::string& s, engine::LogType t) {
                entries.push_back({m, s, t, std::this_thread::get_id()});
            },
            withStackTrace);
    }
    ~LogRecorder() { engine::Log::RemoveCallback(id_); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    size_t Count(engine::LogType type) const {
        size_t n = 0;
        for (auto& e : entries) n += e.type == type;
        return n;
    }
    const Entry* Find(engine::LogType type, std::string_view part) const {
        for (auto& e : entries)
            if (e.type == type && e.message.find(part) != std::string::npos) return &e;
        return nullptr;
    }

    std::vector<Entry> entries;

private:
    int id_ = 0;
};

}  // namespace coretest
