/*
 * Merges the engine's pause and focus reports into one flag and one event. Both overrides end in
 * SetPauseState, which raises the event only when the flag changes. Flag and event live in
 * run-scoped state, not in the component, so they can be read and subscribed to before a watcher
 * is installed.
 */
#include "base/ApplicationPauseHelper.h"

#include "base/RunScoped.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Utils {
namespace {

struct PauseState {
    bool isApplicationPaused = false;
    engine::Event<bool> applicationPausedEvent;
};

PauseState& State() {
    return RunScoped<PauseState>::Get();
}

}  // namespace

bool ApplicationPauseHelper::IsApplicationPaused() {
    return State().isApplicationPaused;
}

engine::Event<bool>& ApplicationPauseHelper::ApplicationPausedEvent() {
    return State().applicationPausedEvent;
}

ApplicationPauseHelper* ApplicationPauseHelper::EnsureInstalled() {
    if (!engine::Engine::TryGet()) return nullptr;
    // An existing watcher is reused, so repeated calls do not pile up objects.
    if (auto* found = engine::FindObjectOfType<ApplicationPauseHelper>()) return found;
    engine::GameObject* go = engine::GameObject::Create("ApplicationPauseHelper");
    auto* helper = go->AddComponent<ApplicationPauseHelper>();
    engine::DontDestroyOnLoad(go);
    return helper;
}

void ApplicationPauseHelper::OnApplicationPause(bool paused) {
    SetPauseState(paused);
}

void ApplicationPauseHelper::OnApplicationFocus(bool hasFocus) {
    SetPauseState(!hasFocus);
}

void ApplicationPauseHelper::SetPauseState(bool paused) {
    PauseState& s = State();
    if (paused == s.isApplicationPaused) return;
    // Set before the event is raised, so a subscriber that asks IsApplicationPaused() gets the new
    // value.
    s.isApplicationPaused = paused;
    s.applicationPausedEvent.Invoke(paused);
}

}  // namespace Utils
